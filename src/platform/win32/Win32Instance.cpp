/*
 * Claim turns the folder into its full upper-case path, hashes it and creates a named mutex in the
 * session; if that name already existed, another launcher of the folder is running. The first
 * launcher then publishes its window by setting a property that holds the hash, and Forget removes
 * it. A later start enumerates the top-level windows for one of the given class whose property
 * equals its hash, then restores it and brings it forward. Claim must come before Publish,
 * FindRunning and ActivateRunning, because it sets the hash and running flag they read.
 */
#include "platform/win32/Win32Instance.h"

#include "platform/win32/SystemHeaders.h"

#include <cwchar>
#include <utility>
#include <vector>

#include "platform/InstanceName.h"
#include "platform/win32/Win32Text.h"

namespace {

constexpr wchar_t MarkProperty[] = L"AutorunInstance";

// The folder's full path in capitals: the file system ignores case, so every spelling of the
// folder is one launcher.
std::string ResolvedFolder(const std::string& folder) {
  const std::wstring wide = WidePath(folder);
  std::vector<wchar_t> full(MAX_PATH);
  // GetFullPathNameW returns the length without the terminator when the path fits, and the size it
  // needs, terminator included, when it does not. So the buffer grows to that size and the call is
  // tried again. On failure the folder is returned as given, not upper-cased.
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return folder;
    if (length < full.size()) {
      CharUpperBuffW(full.data(), length);
      return NarrowPath(std::wstring_view(full.data(), length));
    }
    full.resize(length + 1);
  }
}

struct Search {
  const wchar_t* WindowClass;
  HANDLE Mark;
  HWND Found = nullptr;
};

BOOL CALLBACK FindMarked(HWND hwnd, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  wchar_t className[64] = {};
  if (GetClassNameW(hwnd, className, 64) == 0 || std::wcscmp(className, search.WindowClass) != 0)
    return TRUE;
  if (GetPropW(hwnd, MarkProperty) != search.Mark) return TRUE;
  search.Found = hwnd;
  return FALSE;
}

}  // namespace

Win32Instance::~Win32Instance() {
  if (Mutex_) CloseHandle(Mutex_);
}

void Win32Instance::Release() {
  if (Mutex_) CloseHandle(std::exchange(Mutex_, nullptr));
}

InstanceClaim Win32Instance::Claim(const std::string& folder) {
  const std::string resolved = ResolvedFolder(folder);
  Hash_ = InstanceHash(resolved);
  const std::wstring name = L"Local\\" + Wide(InstanceName(resolved));
  Mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
  // When CreateMutexW fails, Mutex_ stays null and the result is First, so Publish later marks
  // nothing.
  Running_ = Mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
  return Running_ ? InstanceClaim::Running : InstanceClaim::First;
}

void Win32Instance::Publish(HWND__* hwnd) {
  if (Running_ || !Mutex_ || !hwnd) return;
  // The hash travels as the property's handle value. FindRunning casts it the same way, so the two
  // sides compare equal even where a handle is narrower than 64 bits.
  SetPropW(hwnd, MarkProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(Hash_)));
  Marked_ = hwnd;
}

void Win32Instance::Forget(HWND__* hwnd) {
  if (!hwnd || hwnd != Marked_) return;
  RemovePropW(hwnd, MarkProperty);
  Marked_ = nullptr;
}

HWND__* Win32Instance::FindRunning() const {
  Search search{WindowClass_, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(Hash_))};
  EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Minimised, the window's task-bar carrier (its owner) is what is restored.
bool Win32Instance::ActivateRunning() const {
  if (!Running_) return false;
  HWND hwnd = FindRunning();
  if (!hwnd) return false;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  if (owner && IsIconic(owner)) {
    ShowWindow(owner, SW_RESTORE);
  } else if (IsIconic(hwnd)) {
    ShowWindow(hwnd, SW_RESTORE);
  }
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  AllowSetForegroundWindow(process);
  // GetLastActivePopup passes the focus to a dialog the running window owns, when it has one.
  SetForegroundWindow(GetLastActivePopup(hwnd));
  return true;
}
