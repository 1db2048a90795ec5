#pragma once

#include "platform/CodePage.h"
#include "platform/HostServices.h"

namespace posix {

// The services of a POSIX system: fonts by fontconfig and FreeType, code pages by iconv,
// file status by stat, the desktop's "open" by xdg-open or gio and direct spawning, which
// say nothing to the user when they cannot open a file.
class PosixHost final : public HostServices {
 public:
  std::unique_ptr<PlatformFont> CreateFont(const FontDescription& description) const override;
  std::string FontFamily(const FontDescription& description) const override;
  std::u32string DecodeText(std::string_view text, int codePage) const override;
  std::string EncodeText(std::u32string_view text, int codePage) const override;
  int AnsiCodePage() const override;
  char32_t UpperCharacter(char32_t c) const override;
  char32_t LowerCharacter(char32_t c) const override;
  bool IsLeadByte(unsigned char byte, int codePage) const override;
  std::optional<FileStatus> QueryFileStatus(const std::string& path) const override;
  std::filesystem::path FileSystemPath(const std::string& path) const override;
  std::string ResolvePath(std::string_view path) const override;
  void OpenLookupBurst() const override;
  void CloseLookupBurst() const override;
  bool SetCurrentDir(std::string_view path) override;
  // The desktop's "open" of a file, as a launcher needs it. A directory or a document goes to
  // the desktop's opener (xdg-open, else gio open) as its single argument. An executable regular
  // file is started itself, with `parameters` split by the Windows command-line rules as its
  // arguments, in `directory` (its own directory when empty); an executable text file that the
  // system cannot run goes to the opener instead. No shell is ever involved: the parameters
  // are data for the program, never a command. Paths are resolved as ResolvePath does. Reports
  // nothing to the user; true when the program or the opener was started.
  bool ShellOpen(std::string_view file, std::string_view parameters,
                 std::string_view directory) override;
  bool OpenLink(std::string_view link) override;
  bool ShellReportsOpenFailures() const override { return false; }
  // Whether the opener that ShellOpen would give the file to has a program for it, as the
  // desktop's MIME database says: asked of xdg-mime where xdg-open is the opener, else of gio.
  // False when there is no opener at all; true when the database gives no answer.
  bool HasOpenHandler(std::string_view file) const override;
  // LANGUAGE's list, then LC_ALL, LC_MESSAGES and LANG.
  std::vector<std::string> PreferredLanguages() const override;
  std::string ExecutablePath() const override;
  int PathCodePage() const override { return CP_UTF8; }
  void PrepareForWriting(void* block, std::size_t bytes) const override;
};

}  // namespace posix
