// The files a menu names: the picture, the icon and what each entry opens.
#include <filesystem>
#include <vector>

#include "base/Exception.h"
#include "check/CheckContext.h"
#include "imaging/Bitmap.h"
#include "imaging/Icon.h"
#include "imaging/PictureReader.h"
#include "imaging/Stream.h"
#include "platform/CodePage.h"
#include "platform/OutputFolder.h"
#include "platform/Platform.h"
#include "profile/KeyChoice.h"

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(FileSystemPath(path), error);
}

// The system's own words for why the file at path cannot be looked at; nothing when it can
// or when it is simply not there.
std::optional<std::string> LookFailure(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(FileSystemPath(path), error);
  if (!error || status.type() == fs::file_type::not_found) return std::nullopt;
  return error.message();
}

// The system's own words for why the file at path cannot be opened for reading; nothing
// when it can.
std::optional<std::string> OpenFailure(const std::string& path) {
  std::error_code error;
  OpenSourceFile(FileSystemPath(path), error, true);
  if (!error) return std::nullopt;
  if (error != std::errc::invalid_argument) return error.message();
  std::error_code ignored;
  if (fs::is_directory(FileSystemPath(path), ignored))
    return std::make_error_code(std::errc::is_a_directory).message();
  return "neither a file nor a folder";
}

std::string Forward(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool HasHighBytes(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The name as the file system would have it in UTF-8, when the menu's 8-bit text differs.
std::optional<std::string> AsUtf8(const std::string& value, TTextEncoding encoding) {
  if (encoding != teAnsi || !HasHighBytes(value)) return std::nullopt;
  const HostServices& host = Platform::Current().Host();
  return host.EncodeText(host.DecodeText(value, SystemCodePage()), CP_UTF8);
}

// Where a value leads outside the menu's folder on another machine: an absolute path (the
// launcher still puts the folder in front of it) or ".." past the folder.
std::optional<std::string> PortabilityProblem(const std::string& value) {
  const std::string path = Forward(value);
  if (path.starts_with('/') || (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])))
    return "is absolute, but the launcher takes every path relative to the menu's folder, so it "
           "names nothing on another machine; write it relative to the menu's folder";
  int depth = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..")
      --depth;
    else if (!part.empty() && part != ".")
      ++depth;
    if (depth < 0)
      return "leaves the menu's folder, so it breaks when the folder is copied to a disc or "
             "another machine; put the file inside the menu's folder";
    start = end + 1;
  }
  return std::nullopt;
}

// Only a regular file is read: a pipe or a device would block the check or never end. The
// open does not wait and what was opened is looked at again, in case the file was swapped.
bool IsProgramFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(FileSystemPath(path), error)) return false;
  const std::unique_ptr<SourceFile> file = OpenSourceFile(FileSystemPath(path), error, true);
  if (!file) return false;
  char head[4] = {};
  std::size_t got = 0;
  while (got < sizeof head) {
    const std::size_t read = file->Read(head + got, sizeof head - got, error);
    if (read == 0 || error) break;
    got += read;
  }
  const std::string start(head, got);
  return start.starts_with("#!") || start ==
                                        "\x7F"
                                        "ELF";
}

// Windows file systems keep no run permission, nor does Windows ask for one: a program there is
// one by its name.
bool HasRunBit(const std::string& path, TMenuSystem system) {
#ifdef _WIN32
  (void)path;
  (void)system;
  return true;
#endif
  if (system == msWindows) return true;
  std::error_code error;
  const fs::perms perms = fs::status(FileSystemPath(path), error).permissions();
  return !error && (perms & (fs::perms::owner_exec | fs::perms::group_exec |
                             fs::perms::others_exec)) != fs::perms::none;
}

class TFileChecker {
 public:
  explicit TFileChecker(TCheckContext& context) : Context_(context) {}

  void Run() {
    CheckPicture();
    CheckIcon();
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) CheckTarget(n);
    if (ServesBothSystems()) CheckTargetsOnBothSystems();
  }

 private:
  // The value of a key as the reads give it (the default when the key is absent).
  std::string ValueOf(const std::string& section, const std::string& key, const char* fallback) {
    const TProfileLine* line = Context_.KeyLine(section, key);
    return line ? std::string(line->Value) : std::string(fallback);
  }

  // The key the launcher reads the value from in the menu's language; with that system's own
  // variants when there is a system.
  std::string ReadKey(const std::string& section, std::string_view key,
                      std::optional<TMenuSystem> system = std::nullopt) const {
    return ChooseKey(
        key, system ? MenuSystemKeySuffix(*system) : "", Context_.Menu().Languages(),
        [&](const std::string& name) { return Context_.KeyLine(section, name) != nullptr; });
  }

  // The file on disc for Dir + value, reporting names that fit only by case or after
  // conversion; nothing when it is not there.
  std::optional<std::string> Locate(int line, const char* key, const std::string& value,
                                    const std::string& path, TSeverity missing,
                                    const std::string& consequence) {
    if (const std::optional<std::string> problem = PortabilityProblem(value))
      Context_.Report(line, TSeverity::Warning, std::string(key) + " '" + value + "' " + *problem);
    const std::string resolved = Platform::Current().Host().ResolvePath(path);
    if (const std::optional<std::string> failure = LookFailure(resolved)) {
      Context_.Report(line, missing,
                      std::string(key) + " '" + value + "' cannot be looked at (" + *failure +
                          "): " + consequence + "; make the file readable or correct the name");
      return std::nullopt;
    }
    if (!Exists(resolved)) {
      Context_.Report(line, missing,
                      std::string(key) + " '" + value + "' is not there: " + consequence +
                          (HasCommentAfterValue(value)
                               ? "; a comment needs a line of its own, starting with ';'"
                               : "; add the file or correct the name"));
      return std::nullopt;
    }
    const std::string written = Forward(path);
    if (resolved == written ||
        FileSystemPath(resolved).lexically_normal() == FileSystemPath(written).lexically_normal())
      return resolved;
    const std::string found =
        FileSystemPath(resolved)
            .lexically_relative(FileSystemPath(Forward(Context_.Menu().Dir())))
            .string();
    const std::optional<std::string> utf8 = AsUtf8(value, Context_.Scan().Encoding);
    if (utf8 && Platform::Current().Host().ResolvePath(Context_.Menu().Dir() + *utf8) == resolved) {
      Context_.Report(line, TSeverity::Warning,
                      std::string(key) + " '" + value + "' matches '" + found +
                          "' only with its letters read in code page " +
                          std::to_string(SystemCodePage()) +
                          ", this system's, so a system with another language misses it; save "
                          "menu.sfa as UTF-8 with a byte order mark");
    } else {
      Context_.Report(line, TSeverity::Warning,
                      std::string(key) + " '" + value + "' matches '" + found +
                          "' only without regard to case, which not every system allows; write "
                          "the name as it is on disc");
    }
    return resolved;
  }

  void CheckPicture() {
    const std::string keyName = ReadKey("Main", "Background");
    const std::string value = ValueOf("Main", keyName, "menu.bmp");
    const int line = Context_.LineFor("Main", keyName);
    if (value.empty()) {
      Context_.Report(line, TSeverity::Error,
                      keyName +
                          " is empty, so the launcher has no picture and refuses to start; "
                          "name the picture file");
      return;
    }
    const std::optional<std::string> file =
        Locate(line, keyName.c_str(), value, Context_.Menu().Background(), TSeverity::Error,
               "the launcher refuses to start");
    if (!file) return;
    TBitmap picture;
    if (!Load(line, keyName.c_str(), value, picture, *file)) return;
    if (picture.Empty()) {
      Context_.Report(line, TSeverity::Error,
                      keyName + " '" + value +
                          "' holds no picture, so the window has no face; "
                          "save a picture in it");
      return;
    }
    Context_.PictureSize = TPoint{picture.Width(), picture.Height()};
    NoteLargeBitmap(line, keyName, value, *file);
  }

  // A bitmap face is stored uncompressed; the same picture as PNG takes a fraction of it.
  void NoteLargeBitmap(int line, const std::string& keyName, const std::string& value,
                       const std::string& file) {
    constexpr std::int64_t LargeBitmap = std::int64_t{1} << 20;
    TFileStream stream(file);
    if (PeekPictureFormat(stream) != TPictureFormat::Bitmap || stream.Size() <= LargeBitmap) return;
    Context_.Report(line, TSeverity::Note,
                    keyName + " '" + value + "' is a BMP file of " + std::to_string(stream.Size()) +
                        " bytes; saved as PNG it would take a fraction of the room");
  }

  void CheckIcon() {
    if (Context_.Menu().Icon().empty()) return;
    const std::string keyName = ReadKey("Main", "Icon");
    const std::string value = ValueOf("Main", keyName, "");
    const int line = Context_.LineFor("Main", keyName);
    const std::optional<std::string> file =
        Locate(line, keyName.c_str(), value, Context_.Menu().Icon(), TSeverity::Error,
               "the launcher refuses to start");
    if (!file) return;
    TIcon icon;
    Load(line, keyName.c_str(), value, icon, *file);
  }

  bool Load(int line, const char* key, const std::string& value, TGraphic& graphic,
            const std::string& file) {
    try {
      graphic.LoadFromFile(file);
      return true;
    } catch (const Exception& error) {
      const std::optional<std::string> failure = OpenFailure(file);
      Context_.Report(
          line, TSeverity::Error,
          std::string(key) + " '" + value + "' cannot be read (" + error.ClassName() + ": " +
              error.Message() + (failure ? ": " + *failure : "") +
              "), so the launcher refuses to start; save it as " +
              (dynamic_cast<TIcon*>(&graphic) ? "an icon or PNG file"
                                              : "a PNG, JPEG or uncompressed BMP file"));
      return false;
    }
  }

  void CheckTarget(std::int32_t number) {
    const std::string section = EntrySection(number);
    if (Context_.SectionLine(section) == 0) return;  // reported as missing
    // The key the launcher reads here: this system's own where the section has it.
    const std::string keyName = ReadKey(section, "ExePath", Context_.Options().System);
    const TProfileLine* key = Context_.KeyLine(section, keyName);
    // A button that opens nothing, or a link: the action checks look at them.
    const TMenuEntry& read = *Context_.Menu().Item(number - 1);
    if (read.Action != eaOpen || read.IsLink) return;
    if (!key || key->Value.empty()) {
      Context_.Report(Context_.LineFor(section, keyName), TSeverity::Note,
                      Bracketed(section) + " has no " + keyName +
                          ", so its button opens the menu's folder; "
                          "write the file it should open");
      return;
    }
    const std::optional<std::string> file =
        Locate(key->Number, keyName.c_str(), std::string(key->Value), read.ExePath,
               TSeverity::Error, "the button opens nothing");
    if (!file || fs::is_directory(FileSystemPath(*file))) return;
    if (IsProgramFile(*file) && !HasRunBit(*file, Context_.Options().System)) {
      Context_.Report(key->Number, TSeverity::Warning,
                      keyName + " '" + std::string(key->Value) +
                          "' is a program without the run permission, so the desktop opens it as "
                          "a document instead of running it; chmod +x it (and keep the bit when "
                          "copying it to the disc)");
    }
  }

  // A folder with both launchers is a stick or disc for Linux and Windows alike.
  bool ServesBothSystems() const {
    if (Context_.Options().BothLaunchersBeside) return true;
    const std::string menuDir = Forward(Context_.Menu().Dir());
    const fs::path dir = FileSystemPath(menuDir.empty() ? "." : menuDir);
    std::error_code error;
    return fs::is_regular_file(dir / "autorun", error) &&
           fs::is_regular_file(dir / "autorun.exe", error);
  }

  // What each system's launcher opens, from the keys that system reads.
  void CheckTargetsOnBothSystems() {
    const std::string& file = Context_.Menu().FileName();
    const TMenu onLinux(file, msLinux, Context_.Menu().Languages());
    const TMenu onWindows(file, msWindows, Context_.Menu().Languages());
    const std::int32_t count = Context_.EntryCount();
    for (std::int32_t number = 1; number <= count; ++number) {
      const TMenuEntry* linuxEntry = onLinux.Item(number - 1);
      const TMenuEntry* windowsEntry = onWindows.Item(number - 1);
      if (linuxEntry && OpensAFile(*linuxEntry) && IsWindowsProgram(linuxEntry->ExePath)) {
        ReportOtherSystemsTarget(number, msLinux, "a Windows program");
      }
      if (windowsEntry && OpensAFile(*windowsEntry) && IsLinuxOnlyProgram(windowsEntry->ExePath)) {
        ReportOtherSystemsTarget(number, msWindows, "a program Windows cannot start");
      }
    }
  }

  static bool OpensAFile(const TMenuEntry& entry) {
    return entry.Visible && entry.Action == eaOpen && !entry.IsLink;
  }

  // A script or a Linux executable: Windows starts neither.
  static bool IsLinuxOnlyProgram(const std::string& path) {
    const std::string resolved = Platform::Current().Host().ResolvePath(path);
    std::error_code error;
    if (!fs::is_regular_file(FileSystemPath(resolved), error) || IsWindowsProgram(resolved))
      return false;
    return IsProgramFile(resolved) ||
           LowerAscii(FileSystemPath(resolved).extension().string()) == ".sh";
  }

  void ReportOtherSystemsTarget(std::int32_t number, TMenuSystem system, const char* what) {
    const std::string section = EntrySection(number);
    const std::string suffix = MenuSystemKeySuffix(system);
    const std::string systemKey = "ExePath" + suffix;
    const std::string keyName = ReadKey(section, "ExePath", system);
    const TProfileLine* key = Context_.KeyLine(section, keyName);
    const std::string value = key ? std::string(key->Value) : std::string();
    const char* systemName = system == msLinux ? "Linux" : "Windows";
    const char* systemsOwn = system == msLinux ? "Linux's own" : "Windows' own";
    Context_.Report(Context_.LineFor(section, keyName), TSeverity::Warning,
                    Bracketed(section) + " opens '" + value + "', " + what + ", on " + systemName +
                        " too, and this folder serves both systems; add " + systemKey + " with " +
                        systemsOwn + ", or Visible" + suffix + "=0 to leave the button out there");
  }

  TCheckContext& Context_;
};

}  // namespace

void CheckFiles(TCheckContext& context) {
  // The launcher takes a UTF-8 menu's names as UTF-8 when it asks the system for files (its
  // process text is UTF-8 then), so the checker looks for them the same way.
  const TextIsUtf8Scope text(context.Scan().Encoding == teUtf8);
  TFileChecker(context).Run();
}
