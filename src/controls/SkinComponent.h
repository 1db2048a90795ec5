#pragma once

#include <vector>

#include "framework/Component.h"

// A component of the skinned-control library: a change event and an update lock.
class TSkinCustomComponent : public TComponent {
 public:
  using TComponent::TComponent;

  virtual const char* ClassName() const { return "TSkinCustomComponent"; }

  TNotifyEvent OnChange;

  bool UpdateLock() const { return UpdateLock_; }
  void BeginUpdate() { UpdateLock_ = true; }
  void EndUpdate(bool notify);
  // Raises OnChange with this component as sender, unless updates are locked.
  virtual void Change();

 protected:
  [[noreturn]] void AssignError(const TSkinCustomComponent* source) const;

 private:
  bool UpdateLock_ = false;
};

class TSkinBaseContainer;

// One connection from a control to a container, owned by the control.
class TSkinChangeLink {
 public:
  TSkinChangeLink() = default;
  TSkinChangeLink(const TSkinChangeLink&) = delete;
  TSkinChangeLink& operator=(const TSkinChangeLink&) = delete;
  ~TSkinChangeLink();

  TSkinBaseContainer* Sender = nullptr;
  TNotifyEvent OnChange;

  void Change();
};

// A component that tells every attached link of each change, in attachment order.
class TSkinBaseContainer : public TSkinCustomComponent {
 public:
  using TSkinCustomComponent::TSkinCustomComponent;
  ~TSkinBaseContainer() override;

  const char* ClassName() const override { return "TSkinBaseContainer"; }

  // A link attached twice is listed, and called, twice.
  void RegisterChanges(TSkinChangeLink* link);
  // Detaches the first occurrence of link; nothing when it is not attached.
  void UnRegisterChanges(TSkinChangeLink* link);
  const std::vector<TSkinChangeLink*>& Clients() const { return Clients_; }

  // Calls every link, also while updates are locked, then the change event.
  void Change() override;

 private:
  std::vector<TSkinChangeLink*> Clients_;
};
