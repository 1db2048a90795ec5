#include "controls/SkinComponent.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"

void TSkinCustomComponent::EndUpdate(bool notify) {
  UpdateLock_ = false;
  if (notify) Change();
}

void TSkinCustomComponent::Change() {
  if (!UpdateLock_ && OnChange) OnChange(this);
}

void TSkinCustomComponent::AssignError(const TSkinCustomComponent* source) const {
  std::string sourceName = source ? source->ClassName() : "nil";
  throw EConvertError(
      FormatMessage(Messages::SAssignError, {sourceName, std::string(ClassName())}));
}

TSkinChangeLink::~TSkinChangeLink() {
  while (Sender) Sender->UnRegisterChanges(this);
}

void TSkinChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

TSkinBaseContainer::~TSkinBaseContainer() {
  while (!Clients_.empty()) {
    Clients_.back()->Sender = nullptr;
    Clients_.pop_back();
  }
}

void TSkinBaseContainer::RegisterChanges(TSkinChangeLink* link) {
  // A link serves one container at a time; otherwise the other would keep a link that may die.
  while (link->Sender && link->Sender != this) link->Sender->UnRegisterChanges(link);
  link->Sender = this;
  Clients_.push_back(link);
}

void TSkinBaseContainer::UnRegisterChanges(TSkinChangeLink* link) {
  auto found = std::find(Clients_.begin(), Clients_.end(), link);
  if (found == Clients_.end()) return;
  Clients_.erase(found);
  // A link attached twice stays attached through its other occurrence.
  if (std::find(Clients_.begin(), Clients_.end(), link) == Clients_.end()) link->Sender = nullptr;
}

void TSkinBaseContainer::Change() {
  // A callback may detach links, so the list is walked by position.
  for (std::size_t i = 0; i < Clients_.size(); ++i) Clients_[i]->Change();
  TSkinCustomComponent::Change();
}
