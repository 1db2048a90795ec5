/*
 * Routes file loads to the stream loader and calls OnChange, when set, after changes.
 */
#include "imaging/Graphic.h"

#include "imaging/Stream.h"

void TGraphic::LoadFromFile(const std::string& path) {
  TFileStream stream(path);
  LoadFromStream(stream);
}

void TGraphic::Changed() {
  if (OnChange) OnChange(*this);
}
