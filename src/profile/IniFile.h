#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileStatus.h"
#include "profile/ProfileText.h"

// The integer a read takes from a value's text, or nothing when the text is no integer.
std::optional<std::int32_t> ProfileInteger(std::string text);

// A profile file read by name. The typed reads rest on ReadString and never fail: every
// problem ends in the default.
class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : FileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return FileName_; }

  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const = 0;
  // Decimal or hexadecimal ("$1F", "0x1F", "x1F") integer text; anything else is the default.
  virtual std::int32_t ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t defaultValue) const;
  // An integer text other than 0 is true; words such as "true" are no integers.
  virtual bool ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const;

 private:
  std::string FileName_;
};

// A profile file line by line, found, read and decoded as the reads do it.
struct TProfileScan {
  std::string Path;  // as found on disc
  TTextEncoding Encoding = teAnsi;
  TProfileCut Cut = pcNone;
  std::shared_ptr<const std::string> Text;  // decoded; the lines are views of it
  std::vector<TProfileLine> Lines;
};

// Each read sees the file as it is on disk at that moment; a name that does not exist as
// written is looked for without regard to case, "\" separating directories. The parsed file is
// kept and used again only while the file's size, modification time and inode stay the same.
// Only the first MaxProfileFileBytes of a file are read, and a file that changes while it is
// read is read again.
class TIniFile : public TCustomIniFile {
 public:
  using TCustomIniFile::TCustomIniFile;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override;
  // Whether the file has the key in the section, even with an empty value.
  bool ValueExists(const std::string& section, const std::string& key) const;

  // How the file's text was taken, as of the last read; teAnsi while there is no file.
  TTextEncoding Encoding() const;
  // What the last read left out of the file to stay within MaxProfileFileBytes; pcNone while
  // there is no file.
  TProfileCut Cut() const;

  // The file as on disk now, line by line; nothing when there is no file to read.
  std::optional<TProfileScan> Scan() const;

  // While one lives, the reads take the file as the first of them found it: one look at the
  // file for a whole load rather than one a value (a look is a round trip to the system), and
  // a file that changes meanwhile is read as one version.
  class TReadBurst {
   public:
    explicit TReadBurst(const TIniFile& file) : File_(file) { ++File_.Bursts_; }
    ~TReadBurst();
    TReadBurst(const TReadBurst&) = delete;
    TReadBurst& operator=(const TReadBurst&) = delete;

   private:
    const TIniFile& File_;
  };

 protected:
  // The first bytes of the file at path, as many as its size says but at most
  // MaxProfileFileBytes; nothing when it cannot be read. A test may change the file here.
  virtual std::optional<std::string> ReadFileBytes(const std::string& path,
                                                   std::uint64_t size) const;

 private:
  struct TLocatedFile {
    std::string Path;
    FileStatus Status;
    friend bool operator==(const TLocatedFile&, const TLocatedFile&) = default;
  };
  struct TParsedFile {
    std::optional<TLocatedFile> Source;  // none when the file changed while it was read
    TProfileSections Sections;
    TTextEncoding Encoding = teAnsi;
    TProfileCut Cut = pcNone;
  };
  std::optional<TLocatedFile> LocateFile() const;
  // The file as on disk now (as at the burst's first read while one lives), or null when
  // there is none that can be read.
  const TParsedFile* CurrentFile() const;
  const TParsedFile* LookAtFile() const;
  void ParseBytes(std::string bytes, bool overSize, std::optional<TLocatedFile> source) const;

  mutable std::optional<TParsedFile> Parsed_;
  mutable int Bursts_ = 0;
  mutable bool BurstLooked_ = false;
  mutable const TParsedFile* BurstFile_ = nullptr;
};
