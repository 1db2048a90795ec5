/*
 * Holds text-effect settings: a light copy and a shadow copy around the caption, plus an angle and
 * a measured start offset for the rotating variant. Setters store only real changes and notify
 * through Change. Assign copies the fields directly and notifies once, and the rotating variant
 * falls back to the plain copy for a plain source.
 */
#include "controls/FxCaption.h"

namespace {

// Stores a changed value and notifies; an equal value changes nothing.
template <typename T>
void StoreAndNotify(TSkinObject& owner, T& field, T value) {
  if (field == value) return;
  field = value;
  owner.Change();
}

}  // namespace

void TSkin3DCaption::SetColor(int index, TColor value) {
  if (index == 0) {
    StoreAndNotify(*this, LightColor_, value);
  } else if (index == 1) {
    StoreAndNotify(*this, ShadowColor_, value);
  } else {
    Change();
  }
}

void TSkin3DCaption::SetDepth(int index, std::uint8_t value) {
  if (index == 0) {
    StoreAndNotify(*this, LightDepth_, value);
  } else if (index == 1) {
    StoreAndNotify(*this, ShadowDepth_, value);
  } else {
    Change();
  }
}

void TSkin3DCaption::SetStyle(TSkinThreeDStyle value) {
  StoreAndNotify(*this, Style_, value);
}

void TSkin3DCaption::SetOrientation(TSkinThreeDOrientation value) {
  StoreAndNotify(*this, Orientation_, value);
}

void TSkin3DCaption::SetDisabledStyle(TSkinDisabledStyle value) {
  StoreAndNotify(*this, DisabledStyle_, value);
}

void TSkin3DCaption::SetTracing(std::int32_t value) {
  StoreAndNotify(*this, Tracing_, value);
}

void TSkin3DCaption::CopyCaptionFields(const TSkin3DCaption& source) {
  DisabledStyle_ = source.DisabledStyle_;
  LightDepth_ = source.LightDepth_;
  ShadowDepth_ = source.ShadowDepth_;
  LightColor_ = source.LightColor_;
  ShadowColor_ = source.ShadowColor_;
  Style_ = source.Style_;
  Tracing_ = source.Tracing_;
}

void TSkin3DCaption::Assign(const TSkinObject* source) {
  if (source == this) return;
  auto* caption = dynamic_cast<const TSkin3DCaption*>(source);
  if (!caption) AssignError(source);
  CopyCaptionFields(*caption);
  Change();
}

void TSkinFxCaption::SetAngle(TSkinAngle value) {
  // Equality is tested before 360 is folded to 0, so setting 360 on a stored 0 still notifies.
  if (Angle_ == value) return;
  Angle_ = value == 360 ? 0 : value;
  Change();
}

void TSkinFxCaption::SetPos(int index, std::uint16_t value) {
  if (index == 0) {
    StoreAndNotify(*this, PosX_, value);
  } else if (index == 1) {
    StoreAndNotify(*this, PosY_, value);
  }
}

void TSkinFxCaption::SetPosXY(std::uint16_t x, std::uint16_t y) {
  BeginUpdate();
  SetPos(0, x);
  SetPos(1, y);
  EndUpdate(false);
}

void TSkinFxCaption::Assign(const TSkinObject* source) {
  if (source == this) return;
  auto* fx = dynamic_cast<const TSkinFxCaption*>(source);
  if (!fx) {
    // A plain 3D caption source copies only the shared fields and leaves position and angle
    // unchanged; any other source goes on to the base's type check.
    TSkin3DCaption::Assign(source);
    return;
  }
  CopyCaptionFields(*fx);
  // Position and angle are copied as stored, so the angle bypasses SetAngle's folding, and the
  // whole copy raises one Change.
  PosX_ = fx->PosX_;
  PosY_ = fx->PosY_;
  Angle_ = fx->Angle_;
  Change();
}
