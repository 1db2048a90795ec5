#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

struct HWND__;

// The one launcher of a menu folder on Windows: a named mutex in the session's namespace
// ("Local\autorun-..." by a hash of the folder's resolved path), which the system drops with
// the process however it ends, and a mark on its window (a property holding the same hash)
// by which a later start finds it among the windows of windowClass.
class Win32Instance {
 public:
  explicit Win32Instance(const wchar_t* windowClass) : WindowClass_(windowClass) {}
  ~Win32Instance();
  Win32Instance(const Win32Instance&) = delete;
  Win32Instance& operator=(const Win32Instance&) = delete;

  // folder: a path in UTF-8.
  InstanceClaim Claim(const std::string& folder);
  void Publish(HWND__* hwnd);
  // The mark goes before its window does.
  void Forget(HWND__* hwnd);
  // Restores the running launcher's window when it is minimised and makes it the foreground
  // window, as the newly started program may; false when it has none yet.
  bool ActivateRunning() const;
  void Release();

 private:
  HWND__* FindRunning() const;

  const wchar_t* WindowClass_;
  void* Mutex_ = nullptr;
  std::uint64_t Hash_ = 0;
  bool Running_ = false;
  HWND__* Marked_ = nullptr;
};
