#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TComponent;

enum TComponentStateFlag : std::uint8_t { csLoading = 1, csDestroying = 2 };
enum TOperation { opInsert, opRemove };

using TNotifyEvent = std::function<void(TComponent* sender)>;

// A non-owning reference that turns empty when its component is destroyed; used to guard a
// sender across a callback that may destroy it.
class TComponentRef {
 public:
  TComponentRef() = default;
  explicit TComponentRef(TComponent* component);
  TComponent* Get() const { return Alive_ ? *Alive_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  std::shared_ptr<TComponent*> Alive_;
};

// The base of the component model. A component created with an owner is destroyed by that
// owner (the one place where raw new/delete is the rule); deleting it earlier takes it out of
// its owner's list. Derived destructors that must see csDestroying call Destroying() first.
class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return Owner_; }
  int ComponentCount() const { return static_cast<int>(Components_.size()); }
  TComponent* Components(int index) const { return Components_.at(index); }
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  const std::string& Name() const { return Name_; }
  void SetName(const std::string& name) { Name_ = name; }
  std::int32_t Tag() const { return Tag_; }
  void SetTag(std::int32_t tag) { Tag_ = tag; }

  std::uint8_t ComponentState() const { return State_; }
  bool IsLoading() const { return (State_ & csLoading) != 0; }
  bool IsDestroying() const { return (State_ & csDestroying) != 0; }
  // Loading from a stored layout: set while the stored values are applied, ended by Loaded.
  void BeginLoading();
  virtual void Loaded();
  void Destroying();

  // Asks to be told (Notification with opRemove) when component is destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  std::shared_ptr<TComponent*> AliveToken() const { return Alive_; }

 protected:
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void NotifyFreeNotifiers();
  void DestroyComponents();

  TComponent* Owner_ = nullptr;
  std::vector<TComponent*> Components_;
  std::vector<TComponent*> FreeNotifies_;
  std::string Name_;
  std::int32_t Tag_ = 0;
  std::uint8_t State_ = 0;
  std::shared_ptr<TComponent*> Alive_;
};

inline TComponentRef::TComponentRef(TComponent* component)
    : Alive_(component ? component->AliveToken() : nullptr) {}
