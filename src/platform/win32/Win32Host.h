#pragma once

#include "platform/HostServices.h"

// The services of Windows: GDI fonts, the system's code pages, file status, the shell's
// "open" and the module's path. All system calls are the wide ones, fed through the
// process's text code page.
class Win32Host final : public HostServices {
 public:
  Win32Host() = default;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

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
  bool SetCurrentDir(std::string_view path) override;
  bool ShellOpen(std::string_view file, std::string_view parameters,
                 std::string_view directory) override;
  // The shell shows its own messages ("cannot find", "no program is associated").
  bool OpenLink(std::string_view link) override;
  bool ShellReportsOpenFailures() const override { return true; }
  bool HasOpenHandler(std::string_view file) const override;
  // GetUserPreferredUILanguages: the user's interface languages in their order.
  std::vector<std::string> PreferredLanguages() const override;
  std::string ExecutablePath() const override;
  int PathCodePage() const override;
  std::string PathOfText(std::string_view text, int codePage) const override;
  std::string TextOfPath(std::string_view path, int codePage) const override;
};
