/*
 * Provides the POSIX HostServices by forwarding almost every call to a posix-namespace function
 * from the included headers. This file itself adds the executable's path lookup and the factory
 * NewHostServices. OpenLookupBurst and CloseLookupBurst must come in pairs. Between them,
 * ResolvePath keeps the folder listings it reads.
 */
#include "platform/posix/PosixHost.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/posix/CodePageConversion.h"
#include "platform/posix/FileStatus.h"
#include "platform/posix/FontEngine.h"
#include "platform/posix/LocaleLanguages.h"
#include "platform/posix/Pages.h"
#include "platform/posix/PathResolution.h"

namespace posix {

std::unique_ptr<PlatformFont> PosixHost::CreateFont(const FontDescription& description) const {
  return CreateFreeTypeFont(description);
}

std::string PosixHost::FontFamily(const FontDescription& description) const {
  return MatchedFamily(description);
}

std::u32string PosixHost::DecodeText(std::string_view text, int codePage) const {
  // The posix:: qualifier is needed because the member's own name hides the free function; an
  // unqualified call would recurse into this member.
  return posix::DecodeText(text, codePage);
}

std::string PosixHost::EncodeText(std::u32string_view text, int codePage) const {
  return posix::EncodeText(text, codePage);
}

int PosixHost::AnsiCodePage() const {
  return LocaleCodePage();
}

char32_t PosixHost::UpperCharacter(char32_t c) const {
  return UnicodeUpper(c);
}

char32_t PosixHost::LowerCharacter(char32_t c) const {
  return UnicodeLower(c);
}

bool PosixHost::IsLeadByte(unsigned char byte, int codePage) const {
  return posix::IsLeadByte(byte, codePage);
}

std::optional<FileStatus> PosixHost::QueryFileStatus(const std::string& path) const {
  return posix::QueryFileStatus(path);
}

std::string PosixHost::ResolvePath(std::string_view path) const {
  return posix::ResolvePath(path);
}

void PosixHost::OpenLookupBurst() const {
  // Each call must be matched by a CloseLookupBurst; the last close forgets the kept listings.
  posix::OpenFolderListings();
}

void PosixHost::CloseLookupBurst() const {
  posix::CloseFolderListings();
}

bool PosixHost::SetCurrentDir(std::string_view path) {
  return posix::SetCurrentDir(path);
}

std::vector<std::string> PosixHost::PreferredLanguages() const {
  // std::getenv is passed as the lookup, so LocaleLanguages reads the environment through this
  // callback.
  return LocaleLanguages([](const char* name) { return std::getenv(name); });
}

std::string PosixHost::ExecutablePath() const {
  std::string path(4096, '\0');
  // readlink writes no terminating null, so the string is cut to the byte count it returns. A
  // failure or an empty result gives an empty string.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

void PosixHost::PrepareForWriting(void* block, std::size_t bytes) const {
  PopulatePages(block, bytes);
}

std::filesystem::path PosixHost::FileSystemPath(const std::string& path) const {
  // Paths here are already UTF-8, the file system's form (PathCodePage), so no conversion is made.
  return path;
}

}  // namespace posix

std::unique_ptr<HostServices> NewHostServices() {
  // The only place the POSIX host is created; callers see it only as HostServices.
  return std::make_unique<posix::PosixHost>();
}
