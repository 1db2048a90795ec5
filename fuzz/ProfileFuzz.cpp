// The menu file reader over arbitrary bytes: decoding, parsing, the lookup and the typed reads.
// Nothing may crash, hang or leak; every read ends in a value. The bytes stay in memory: the
// reader takes them in place of its file's.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "base/Utf8.h"
#include "platform/headless/HeadlessPlatform.h"
#include "profile/ExIniFile.h"
#include "profile/ProfileText.h"

namespace {

const char* const Keys[] = {
    "Background", "Icon",           "ProgCount",           "X", "ButtonText",
    "FontInfo",   "HighlightColor", "TerminateAfterStart", ""};
const char* const Sections[] = {"Main", "Prog_1", "prog_2", " Main ", ""};

void LookUpInMemory(const std::string& bytes) {
  const TDecodedText text = DecodeProfileBytes(bytes);
  const TProfileSections sections = TProfileSections::Parse(text.Text);
  for (const char* section : Sections) {
    for (const char* key : Keys) {
      const std::string value = ProfileLookup(&sections, text.Encoding, section, key, "d  ");
      const std::size_t fits = text.Encoding == teUtf8
                                   ? Utf8PrefixWithinUnits(value, MaxProfileValueLength)
                                   : std::min(value.size(), MaxProfileValueLength);
      if (fits != value.size()) std::abort();
    }
  }
}

// The reader asks the platform about the file; a fuzzing run has no platform of its own.
void EnsurePlatform() {
  if (Platform::HasCurrent()) return;
  static HeadlessPlatform platform;
  Platform::SetCurrent(&platform);
}

// An empty file, made once, whose status the reader checks; its bytes are never read.
const std::string& StandInFile() {
  struct StandIn {
    std::string Path = "/tmp/autorun-profile-fuzz-" + std::to_string(getpid()) + ".sfa";
    StandIn() { std::ofstream(Path, std::ios::binary | std::ios::trunc); }
    ~StandIn() { std::remove(Path.c_str()); }
  };
  static const StandIn file;
  return file.Path;
}

// The menu reader with the input as its file's bytes.
class TInputIniFile final : public TExIniFile {
 public:
  explicit TInputIniFile(const std::string& bytes) : TExIniFile(StandInFile()), Bytes_(bytes) {}

 protected:
  std::optional<std::string> ReadFileBytes(const std::string&, std::uint64_t) const override {
    return Bytes_.substr(0, MaxProfileFileBytes);
  }

 private:
  const std::string& Bytes_;
};

void ReadThroughTheReader(const std::string& bytes) {
  EnsurePlatform();
  const TInputIniFile ini(bytes);
  TFont font;
  ini.ReadFont("Prog_1", "FontInfo", font);
  ini.ReadColor("Prog_1", "HighlightColor", clBlack);
  ini.ReadBool("Main", "TerminateAfterStart", true);
  ini.ReadInteger("Main", "ProgCount", 0);
  ini.ValueExists("Prog_1", "Icon");
  if (const std::optional<TProfileScan> scan = ini.Scan()) {
    if (scan->Lines.size() > MaxScannedLines) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LookUpInMemory(bytes);
  ReadThroughTheReader(bytes);
  return 0;
}
