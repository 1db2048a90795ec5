// The menu file reader over arbitrary bytes: decoding, parsing, the lookup, and the colour
// and font texts. Nothing may crash, hang or leak; every read ends in a value.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Exception.h"
#include "base/Utf8.h"
#include "platform/headless/HeadlessPlatform.h"
#include "profile/ColorText.h"
#include "profile/ExIniFile.h"
#include "profile/FontText.h"
#include "profile/IntegerText.h"
#include "profile/ProfileText.h"

namespace {

const char* const kKeys[] = {
    "Background", "Icon",           "ProgCount",           "X", "ButtonText",
    "FontInfo",   "HighlightColor", "TerminateAfterStart", ""};
const char* const kSections[] = {"Main", "Prog_1", "prog_2", " Main ", ""};

// The file the reads go through, removed when the process ends.
const std::string& ScratchFile() {
  struct Scratch {
    std::string Path = "/tmp/autorun-profile-fuzz-" + std::to_string(getpid()) + ".sfa";
    ~Scratch() { std::remove(Path.c_str()); }
  };
  static const Scratch scratch;
  return scratch.Path;
}

void DecodeValue(const std::string& value) {
  ParseIntegerDef(value, 0);
  try {
    StrToColor(value);
  } catch (const EConvertError&) {
  }
  TFont font;
  int changes = 0;
  font.OnChange = [&changes](TGraphicsObject*) { ++changes; };
  try {
    StringToFont(value, font);
  } catch (const EConvertError&) {
  }
  if (changes != 1) std::abort();
}

void LookUpInMemory(const std::string& bytes) {
  const TDecodedText text = DecodeProfileBytes(bytes);
  const TProfileSections sections = TProfileSections::Parse(text.Text);
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      const std::string value = ProfileLookup(&sections, text.Encoding, section, key, "d  ");
      const std::size_t fits = text.Encoding == teUtf8
                                   ? Utf8PrefixWithinUnits(value, MaxProfileValueLength)
                                   : std::min(value.size(), MaxProfileValueLength);
      if (fits != value.size()) std::abort();
      DecodeValue(value);
    }
  }
}

// The reader asks the platform about the file; a fuzzing run has no platform of its own.
void EnsurePlatform() {
  if (Platform::HasCurrent()) return;
  static HeadlessPlatform platform;
  Platform::SetCurrent(&platform);
}

void ReadThroughTheFile(const std::string& bytes) {
  EnsurePlatform();
  std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << bytes;
  const TExIniFile ini(ScratchFile());
  TFont font;
  ini.ReadFont("Prog_1", "FontInfo", font);
  ini.ReadColor("Prog_1", "HighlightColor", clBlack);
  ini.ReadBool("Main", "ProgCount", true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LookUpInMemory(bytes);
  ReadThroughTheFile(bytes);
  return 0;
}
