#include "framework/Component.h"

#include <algorithm>
#include <iterator>

namespace {
// Searched from the back: components mostly leave in the reverse order of their arrival, so
// an owner of many components empties its list in linear time.
void Erase(std::vector<TComponent*>& list, TComponent* item) {
  const auto found = std::find(list.rbegin(), list.rend(), item);
  if (found != list.rend()) list.erase(std::next(found).base());
}
bool Has(const std::vector<TComponent*>& list, TComponent* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

TComponent::TComponent(TComponent* owner) : Alive_(std::make_shared<TComponent*>(this)) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  NotifyFreeNotifiers();
  DestroyComponents();
  if (Owner_) Owner_->RemoveComponent(this);
  *Alive_ = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->Owner_) component->Owner_->RemoveComponent(component);
  Components_.push_back(component);
  component->Owner_ = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component->Owner_ != this) return;
  Notification(component, opRemove);
  Erase(Components_, component);
  component->Owner_ = nullptr;
}

void TComponent::BeginLoading() {
  State_ |= csLoading;
}
void TComponent::Loaded() {
  State_ &= ~csLoading;
}
void TComponent::Destroying() {
  State_ |= csDestroying;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (!Has(FreeNotifies_, component)) FreeNotifies_.push_back(component);
  if (!Has(component->FreeNotifies_, this)) component->FreeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  Erase(FreeNotifies_, component);
  Erase(component->FreeNotifies_, this);
}

// A removed component is announced to every component the owner holds, so siblings forget
// each other without asking. Nothing needs the news of an arrival, and while the owner is
// being destroyed its components all go with it: announcing either to every sibling would
// make a menu of many buttons cost time in the square of their number.
void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) Erase(FreeNotifies_, component);
  if (operation != opRemove || (State_ & csDestroying) != 0) return;
  for (std::size_t i = 0; i < Components_.size(); ++i) {
    if (Components_[i] != component) Components_[i]->Notification(component, operation);
  }
}

void TComponent::NotifyFreeNotifiers() {
  while (!FreeNotifies_.empty()) {
    TComponent* other = FreeNotifies_.back();
    FreeNotifies_.pop_back();
    Erase(other->FreeNotifies_, this);
    other->Notification(this, opRemove);
  }
}

// Last created goes first, so later components may still rely on earlier ones.
void TComponent::DestroyComponents() {
  while (!Components_.empty()) {
    TComponent* component = Components_.back();
    RemoveComponent(component);
    delete component;
  }
}
