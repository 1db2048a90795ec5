#pragma once

#include <functional>

class TSkinObject;

// A change listener: told which object changed.
using TSkinChangeEvent = std::function<void(TSkinObject* sender)>;

// Base of the small settings objects that report every change to one listener.
class TSkinObject {
 public:
  TSkinObject() = default;
  TSkinObject(const TSkinObject&) = delete;
  TSkinObject& operator=(const TSkinObject&) = delete;
  virtual ~TSkinObject() = default;

  virtual const char* ClassName() const { return "TSkinObject"; }

  TSkinChangeEvent OnChange;

  bool UpdateLock() const { return UpdateLock_; }
  void BeginUpdate() { UpdateLock_ = true; }
  void EndUpdate(bool notify);

  // Raises OnChange with this object as sender, unless updates are locked.
  void Change();
  // Listener for nested objects: passes their change on as this object's own.
  void GetChange(TSkinObject* sender);

  // Copies the settings of source. This base knows no settings, so every source fails with
  // EConvertError; the settings classes accept their own kinds.
  virtual void Assign(const TSkinObject* source);

 protected:
  [[noreturn]] void AssignError(const TSkinObject* source) const;

 private:
  bool UpdateLock_ = false;
};
