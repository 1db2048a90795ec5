#include "platform/win32/Win32Host.h"

#include "platform/win32/SystemHeaders.h"

#include "platform/CodePage.h"
#include "platform/win32/GdiFont.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Win32Text.h"

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t UnixEpochInFileTime = 116444736000000000ULL;

std::uint64_t Join(DWORD high, DWORD low) {
  return (std::uint64_t{high} << 32) | low;
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// The shell's "open" of a file or link; empty parameters and directory are none. Without
// SEE_MASK_FLAG_NO_UI: the shell tells the user why something cannot be opened. The shell is
// loaded with the first launch; it may hand the file to an extension that lives in COM.
bool OpenThroughShell(const std::wstring& file, const std::wstring& parameters,
                      const std::wstring& directory) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC;
  info.hwnd = GetActiveWindow();
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  EnterComApartment();
  auto* execute = Shell32().Function<decltype(ShellExecuteExW)>("ShellExecuteExW");
  return execute && execute(&info) != FALSE;
}

}  // namespace

std::unique_ptr<PlatformFont> Win32Host::CreateFont(const FontDescription& description) const {
  return CreateGdiFont(description);
}

std::string Win32Host::FontFamily(const FontDescription& description) const {
  return GdiFontFamily(description);
}

std::u32string Win32Host::DecodeText(std::string_view text, int codePage) const {
  return DecodeCodePage(text, codePage);
}

std::string Win32Host::EncodeText(std::u32string_view text, int codePage) const {
  return EncodeCodePage(text, codePage);
}

int Win32Host::AnsiCodePage() const {
  return static_cast<int>(GetACP());
}

namespace {
// One character goes in the pointer's low word; the system's table folds every script.
char32_t ChangeCase(char32_t c, LPWSTR(WINAPI* change)(LPWSTR)) {
  if (c == 0 || c > 0xFFFF) return c;
  const auto changed = reinterpret_cast<std::uintptr_t>(
      change(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c))));
  return static_cast<char32_t>(changed & 0xFFFF);
}
}  // namespace

char32_t Win32Host::UpperCharacter(char32_t c) const {
  return ChangeCase(c, CharUpperW);
}

char32_t Win32Host::LowerCharacter(char32_t c) const {
  return ChangeCase(c, CharLowerW);
}

bool Win32Host::IsLeadByte(unsigned char byte, int codePage) const {
  return IsDBCSLeadByteEx(static_cast<UINT>(codePage), byte);
}

std::optional<FileStatus> Win32Host::QueryFileStatus(const std::string& path) const {
  // No access asked, only attributes: works on files that others hold open.
  HANDLE raw =
      CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (raw == INVALID_HANDLE_VALUE) return std::nullopt;
  std::unique_ptr<void, HandleCloser> handle(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(raw, &info)) return std::nullopt;
  FileStatus status;
  status.Size = Join(info.nFileSizeHigh, info.nFileSizeLow);
  const std::uint64_t written =
      Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  const std::int64_t sinceEpoch =
      static_cast<std::int64_t>(written) - static_cast<std::int64_t>(UnixEpochInFileTime);
  status.ModifiedSeconds = sinceEpoch / 10000000;
  status.ModifiedNanoseconds = (sinceEpoch % 10000000) * 100;
  status.Inode = Join(info.nFileIndexHigh, info.nFileIndexLow);
  status.Device = info.dwVolumeSerialNumber;
  status.IsRegularFile = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return status;
}

// The file system itself ignores case and takes "\" and "/" alike.
std::string Win32Host::ResolvePath(std::string_view path) const {
  return std::string(path);
}

bool Win32Host::SetCurrentDir(std::string_view path) {
  return SetCurrentDirectoryW(WidePath(path).c_str()) != 0;
}

// The shell decides what "open" means (a program, a document's program, a folder window).
// The shell shows its own error boxes; the launcher itself reports nothing of a launch. They
// are owned by the window the click came to (the active one), so they are modal to it: the
// menu takes no click while one is open and cannot cover it.
bool Win32Host::ShellOpen(std::string_view file, std::string_view parameters,
                          std::string_view directory) {
  return OpenThroughShell(WidePath(file), Wide(parameters), WidePath(directory));
}

// The shell gives the link to the program registered for its scheme, and reports a failure
// itself, as for a file.
bool Win32Host::OpenLink(std::string_view link) {
  return OpenThroughShell(Wide(link), {}, {});
}

// The program the shell's association names for the file, or the file itself for a program.
bool Win32Host::HasOpenHandler(std::string_view file) const {
  wchar_t program[MAX_PATH] = {};
  auto* find = Shell32().Function<decltype(FindExecutableW)>("FindExecutableW");
  return find && reinterpret_cast<INT_PTR>(find(WidePath(file).c_str(), nullptr, program)) > 32;
}

// Paths pass through the wide calls as WidePath and NarrowPath convert them.
int Win32Host::PathCodePage() const {
  return CP_UTF8;
}

std::string Win32Host::PathOfText(std::string_view text, int codePage) const {
  return NarrowPath(WidenText(text, codePage));
}

std::string Win32Host::TextOfPath(std::string_view path, int codePage) const {
  return NarrowText(WidePath(path), codePage);
}

// The call gives a list of names, each ended by a null character, and an empty name last.
std::vector<std::string> Win32Host::PreferredLanguages() const {
  ULONG count = 0;
  ULONG length = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0)
    return {};
  std::wstring buffer(length, L'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &length)) return {};
  std::vector<std::string> names;
  for (std::size_t start = 0; start < buffer.size() && buffer[start] != L'\0';) {
    const std::size_t end = buffer.find(L'\0', start);
    names.push_back(Narrow(buffer.substr(start, end - start)));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return names;
}

std::string Win32Host::ExecutablePath() const {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return NarrowPath(path);
    }
    path.resize(path.size() * 2);
  }
}

std::unique_ptr<HostServices> NewHostServices() {
  return std::make_unique<Win32Host>();
}

std::filesystem::path Win32Host::FileSystemPath(const std::string& path) const {
  return WidePath(path);
}
