#include "profile/IniFile.h"

#include <fstream>
#include <iterator>

#include "platform/shell/Paths.h"
#include "profile/IntegerText.h"

namespace {

std::optional<std::string> ReadWholeFile(const std::string& fileName) {
  std::ifstream stream(fileName, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (stream.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                         std::int32_t defaultValue) const {
  std::string text = ReadString(section, key, "");
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.erase(0, 1);
    text[0] = '$';
  }
  return ParseIntegerDef(text, defaultValue);
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key,
                              bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const TParsedFile* file = CurrentFile();
  if (file == nullptr) return ProfileLookup(nullptr, teAnsi, section, key, defaultValue);
  return ProfileLookup(&file->Sections, file->Encoding, section, key, defaultValue);
}

TTextEncoding TIniFile::Encoding() const {
  return Parsed_ ? Parsed_->Encoding : teAnsi;
}

// The file as written, else as the file system has it (a menu made on Windows may say
// "menu.sfa" for MENU.SFA, or use "\").
std::optional<TIniFile::TLocatedFile> TIniFile::LocateFile() const {
  if (std::optional<FileStatus> status = QueryFileStatus(FileName())) {
    return TLocatedFile{FileName(), *status};
  }
  std::string resolved = ResolvePath(FileName());
  if (resolved == FileName()) return std::nullopt;
  std::optional<FileStatus> status = QueryFileStatus(resolved);
  if (!status) return std::nullopt;
  return TLocatedFile{std::move(resolved), *status};
}

// Only regular files are read: a pipe or a device could block or never end.
const TIniFile::TParsedFile* TIniFile::CurrentFile() const {
  const std::optional<TLocatedFile> located = LocateFile();
  if (!located || !located->Status.IsRegularFile) {
    Parsed_.reset();
    return nullptr;
  }
  if (Parsed_ && Parsed_->Path == located->Path && Parsed_->Status == located->Status) {
    return &*Parsed_;
  }
  std::optional<std::string> bytes = ReadWholeFile(located->Path);
  if (!bytes) {
    Parsed_.reset();
    return nullptr;
  }
  TDecodedText text = DecodeProfileBytes(std::move(*bytes));
  Parsed_ = TParsedFile{located->Path, located->Status, TProfileSections::Parse(text.Text),
                        text.Encoding};
  return &*Parsed_;
}
