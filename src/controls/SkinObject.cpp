/*
 * Implements the change notification of TSkinObject: Change raises OnChange only while updates are
 * unlocked, EndUpdate unlocks and may notify, and Assign always throws EConvertError naming both
 * classes.
 */
#include "controls/SkinObject.h"

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"

void TSkinObject::EndUpdate(bool notify) {
  // The lock is a flag, not a count, so after nested BeginUpdate calls the first EndUpdate already
  // unlocks.
  UpdateLock_ = false;
  if (notify) Change();
}

void TSkinObject::Change() {
  if (!UpdateLock_ && OnChange) OnChange(this);
}

void TSkinObject::GetChange(TSkinObject*) {
  Change();
}

void TSkinObject::Assign(const TSkinObject* source) {
  AssignError(source);
}

void TSkinObject::AssignError(const TSkinObject* source) const {
  std::string sourceName = source ? source->ClassName() : "nil";
  throw EConvertError(
      FormatMessage(Messages::SAssignError, {sourceName, std::string(ClassName())}));
}
