#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStatus.h"
#include "platform/PlatformFont.h"

// What a backend takes from the operating system beside its windows: the font engine, code
// pages, files, the desktop's "open" and the executable's path. One implementation per
// system (posix/, win32/); a window system's backend and the headless one share it.
class HostServices {
 public:
  virtual ~HostServices() = default;

  // A font of the system's font engine: the face the description names, or the closest one
  // the system has; never fails.
  virtual std::unique_ptr<PlatformFont> CreateFont(const FontDescription& description) const = 0;
  // The family of the face that description gets, as installed: the face itself (named as
  // the system names it) when the system has it, else the one the system shows instead.
  virtual std::string FontFamily(const FontDescription& description) const = 0;
  // Bytes in a code page to code points (an undecodable byte gives U+FFFD), and back (a
  // character the code page cannot hold gives "?").
  virtual std::u32string DecodeText(std::string_view text, int codePage) const = 0;
  virtual std::string EncodeText(std::u32string_view text, int codePage) const = 0;
  // The code page the system takes 8-bit text in (on POSIX the locale's language decides).
  virtual int AnsiCodePage() const = 0;
  // The capital of a letter of any script ("ф" gives "Ф", "ä" gives "Ä"); any other character
  // is its own.
  virtual char32_t UpperCharacter(char32_t c) const = 0;
  // The small form of a letter of any script; any other character is its own.
  virtual char32_t LowerCharacter(char32_t c) const = 0;
  // Whether byte starts a double-byte character in the code page, by the system's own table;
  // never in UTF-8 or a single-byte code page.
  virtual bool IsLeadByte(unsigned char byte, int codePage) const = 0;

  // The status of the file at path (links followed), or nothing when it cannot be had.
  virtual std::optional<FileStatus> QueryFileStatus(const std::string& path) const = 0;
  // The file system's name for a path in the process's text code page, for opening it with
  // the standard library: on Windows its characters (a narrow name would be read in the
  // system code page, wrong for a UTF-8 menu), on POSIX its bytes.
  virtual std::filesystem::path FileSystemPath(const std::string& path) const = 0;
  // The path a menu names, as the file system has it: "\" separates directories and, where
  // the file system tells case apart, names that do not exist as written are matched
  // without regard to case. The path as written when nothing matches.
  virtual std::string ResolvePath(std::string_view path) const = 0;
  // While a lookup burst is open, ResolvePath reads each folder's names at most once (a load
  // looks up many names in the same folders); they are forgotten when the last one closes.
  virtual void OpenLookupBurst() const {}
  virtual void CloseLookupBurst() const {}
  // Makes the resolved path the process's current directory; false when it cannot.
  virtual bool SetCurrentDir(std::string_view path) = 0;
  // The desktop's "open" of a file with parameters, in directory (the file's own when
  // empty). The parameters are data for the program, never a command. True when the
  // program or the desktop's opener was started.
  virtual bool ShellOpen(std::string_view file, std::string_view parameters,
                         std::string_view directory) = 0;
  // The desktop's "open" of a link (a web page, a mail address) as it is: the reader's
  // browser or mail program. True when the opener was started.
  virtual bool OpenLink(std::string_view link) = 0;
  // Whether the desktop itself tells the user when its "open" cannot be done (a missing file,
  // a type no program opens); where it does not, the launcher says so before asking.
  virtual bool ShellReportsOpenFailures() const = 0;
  // Whether the desktop has a program that opens the file (on POSIX: what the MIME database
  // says for the opener ShellOpen would use). True when no answer can be had, so that an
  // unknown never stands in the way of a launch.
  virtual bool HasOpenHandler(std::string_view file) const = 0;

  // The reader's languages, most preferred first, as the system names them: locale names
  // on POSIX ("de_DE.UTF-8", "C"), the user's preferred interface languages on Windows
  // ("de-DE"). Empty when the system says nothing.
  virtual std::vector<std::string> PreferredLanguages() const = 0;

  // The running program's own file.
  virtual std::string ExecutablePath() const = 0;
  // The code page of the paths these calls take and give: UTF-8 (on POSIX the file system's
  // names as they are; on Windows the wide names, so that a folder the system code page
  // cannot name still opens).
  virtual int PathCodePage() const = 0;
  // A menu's value, text in codePage, as a path to join to a folder: on Windows converted to
  // the paths' UTF-8 (the system's 8-bit file calls take a menu's 8-bit names in the system
  // code page); on POSIX the bytes, which the file system takes as they are.
  virtual std::string PathOfText(std::string_view text, int /*codePage*/) const {
    return std::string(text);
  }
  // A path as text in codePage, for a message ("?" for what the code page cannot hold).
  virtual std::string TextOfPath(std::string_view path, int /*codePage*/) const {
    return std::string(path);
  }

  // Makes the pages under a large block that is about to be written whole in one call,
  // rather than one page fault each: on a virtual machine a fault costs tens of
  // microseconds, and a window's picture has hundreds of pages. Where the system has no
  // such call, the pages fault as ever.
  virtual void PrepareForWriting(void* /*block*/, std::size_t /*bytes*/) const {}
};

// The services of the system the program is built for; defined by that system's library.
std::unique_ptr<HostServices> NewHostServices();

// A lookup burst for a scope: the names looked up in it come from one reading of each folder.
class TLookupBurst {
 public:
  explicit TLookupBurst(const HostServices& host) : Host_(host) { Host_.OpenLookupBurst(); }
  ~TLookupBurst() { Host_.CloseLookupBurst(); }
  TLookupBurst(const TLookupBurst&) = delete;
  TLookupBurst& operator=(const TLookupBurst&) = delete;

 private:
  const HostServices& Host_;
};
