/*
 * Reads profile values from a file that may change on disk at any time. Each read goes through
 * CurrentFile to LookAtFile. That locates the file (as written, else through the host's path
 * resolution) and reuses the parsed sections while the path and status are unchanged. Otherwise it
 * reads, decodes and parses again, retrying when the file changes mid-read. While a TReadBurst
 * lives, every read gets the result of the first look. Scan reads the file afresh into lines and
 * leaves the cache alone.
 */
#include "profile/IniFile.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/FileReader.h"
#include "platform/Platform.h"
#include "profile/IntegerText.h"

namespace {

// A file that keeps changing is taken as the last of these reads found it, and read again
// next time.
constexpr int ReadAttempts = 3;

}  // namespace

std::optional<std::int32_t> ProfileInteger(std::string text) {
  // Rewrites "0x1F" to "$1F" by dropping the "0" and turning "x" into "$". A bare "0x" is left as
  // it is.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.erase(0, 1);
    text[0] = '$';
  }
  return ParseInteger(text);
}

std::int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                         std::int32_t defaultValue) const {
  // An empty default makes a missing key fail to parse, so defaultValue is what comes back.
  return ProfileInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key,
                              bool defaultValue) const {
  // The default goes in as 1 or 0. So a missing key with a true default gives 1 and true, "2"
  // gives true, and "true" is no integer and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const TParsedFile* file = CurrentFile();
  // With no readable file, the lookup runs without sections and with teAnsi.
  if (file == nullptr) return ProfileLookup(nullptr, teAnsi, section, key, defaultValue);
  return ProfileLookup(&file->Sections, file->Encoding, section, key, defaultValue);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const TParsedFile* file = CurrentFile();
  return ProfileValueExists(file ? &file->Sections : nullptr, section, key);
}

TTextEncoding TIniFile::Encoding() const {
  return Parsed_ ? Parsed_->Encoding : teAnsi;
}

TProfileCut TIniFile::Cut() const {
  return Parsed_ ? Parsed_->Cut : pcNone;
}

std::optional<std::string> TIniFile::ReadFileBytes(const std::string& path,
                                                   std::uint64_t size) const {
  FileReader file(FileSystemPath(path));
  if (!file.IsOpen()) return std::nullopt;
  // The status size may be out of date, so the buffer is capped at MaxProfileFileBytes. The resize
  // below trims it to what was actually read.
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, MaxProfileFileBytes)),
                    '\0');
  const std::size_t got = file.Read(bytes.data(), bytes.size());
  if (file.Failed()) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

std::optional<TProfileScan> TIniFile::Scan() const {
  const std::optional<TLocatedFile> located = LocateFile();
  if (!located || !located->Status.IsRegularFile) return std::nullopt;
  std::optional<std::string> bytes = ReadFileBytes(located->Path, located->Status.Size);
  if (!bytes) return std::nullopt;
  TDecodedText decoded = DecodeProfileBytes(std::move(*bytes));
  // A file over the size limit reports pcFileSize even when decoding also cut something.
  const TProfileCut cut = located->Status.Size > MaxProfileFileBytes ? pcFileSize
                          : decoded.Cut                              ? pcParseSize
                                                                     : pcNone;
  // The lines are views into the text, which is shared so they stay valid for as long as the scan
  // is held.
  auto text = std::make_shared<const std::string>(std::move(decoded.Text));
  std::vector<TProfileLine> lines = ScanProfileLines(*text);
  return TProfileScan{located->Path, decoded.Encoding, cut, std::move(text), std::move(lines)};
}

// The file as written, else as the file system has it (a menu made on Windows may say
// "menu.sfa" for MENU.SFA, or use "\").
std::optional<TIniFile::TLocatedFile> TIniFile::LocateFile() const {
  const HostServices& host = Platform::Current().Host();
  // The name as written is tried first, which costs a single status query when it exists.
  if (std::optional<FileStatus> status = host.QueryFileStatus(FileName())) {
    return TLocatedFile{FileName(), *status};
  }
  std::string resolved = host.ResolvePath(FileName());
  // When resolution gives back the same name, there is nothing else to try.
  if (resolved == FileName()) return std::nullopt;
  std::optional<FileStatus> status = host.QueryFileStatus(resolved);
  if (!status) return std::nullopt;
  return TLocatedFile{std::move(resolved), *status};
}

// Only regular files are read: a pipe or a device could block or never end. The file is
// located again after each read: a change while it was read makes it read again.
const TIniFile::TParsedFile* TIniFile::CurrentFile() const {
  // Inside a burst, the first look's result is reused, even when it was null.
  if (Bursts_ > 0 && BurstLooked_) return BurstFile_;
  const TParsedFile* file = LookAtFile();
  if (Bursts_ > 0) {
    BurstLooked_ = true;
    BurstFile_ = file;
  }
  return file;
}

TIniFile::TReadBurst::~TReadBurst() {
  // With nested bursts, only the last one to end clears the pinned file.
  if (--File_.Bursts_ > 0) return;
  File_.BurstLooked_ = false;
  File_.BurstFile_ = nullptr;
}

const TIniFile::TParsedFile* TIniFile::LookAtFile() const {
  std::optional<TLocatedFile> located = LocateFile();
  // A cached file whose Source is empty (it changed while it was read) never matches, so the next
  // read reads it again.
  if (Parsed_ && Parsed_->Source && Parsed_->Source == located) return &*Parsed_;
  Parsed_.reset();  // before the new read, so that the two are never held at once
  // A missing file, or one that is not a regular file, skips the loop and gives null with the
  // cache empty.
  for (int attempt = 1; located && located->Status.IsRegularFile; ++attempt) {
    std::optional<std::string> bytes = ReadFileBytes(located->Path, located->Status.Size);
    if (!bytes) return nullptr;
    std::optional<TLocatedFile> after = LocateFile();
    // For example, if the file changes during the first and second reads, the third read is
    // accepted anyway. It is stored without a source, so the next look reads it again.
    if (after == located || attempt == ReadAttempts) {
      const bool overSize = located->Status.Size > MaxProfileFileBytes;
      ParseBytes(std::move(*bytes), overSize, after == located ? std::move(after) : std::nullopt);
      return &*Parsed_;
    }
    // The next attempt uses the new status, and so the new size.
    located = std::move(after);
  }
  return nullptr;
}

void TIniFile::ParseBytes(std::string bytes, bool overSize,
                          std::optional<TLocatedFile> source) const {
  TDecodedText text = DecodeProfileBytes(std::move(bytes));
  TProfileSections sections = TProfileSections::Parse(text.Text);
  // This reads as overSize ? pcFileSize : ((text.Cut || sections.Cut()) ? pcParseSize : pcNone).
  const TProfileCut cut = overSize ? pcFileSize : text.Cut || sections.Cut() ? pcParseSize : pcNone;
  Parsed_ = TParsedFile{std::move(source), std::move(sections), text.Encoding, cut};
}
