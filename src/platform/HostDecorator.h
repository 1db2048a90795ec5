/*
 * Forwards each HostServices call unchanged to an inner host, so a subclass overrides only the
 * calls it changes and inherits the rest. The inner host is either borrowed or owned, and every
 * call goes through Inner_, which refers to the owned one when there is one.
 */
#pragma once

#include <memory>

#include "platform/HostServices.h"

// Hands every service on to another host, so that a host which changes a few of them (a
// test's recorded shell, the preview's told launches) overrides just those.
class HostDecorator : public HostServices {
 public:
  // Borrows inner: it must outlive this decorator, which keeps only a reference.
  explicit HostDecorator(HostServices& inner) : Inner_(inner) {}
  // Owned_ is declared before Inner_, so it is initialised first and Inner_ binds to the host it
  // now holds; if the members were reordered, Inner_ would bind through an empty pointer.
  explicit HostDecorator(std::unique_ptr<HostServices> inner)
      : Owned_(std::move(inner)), Inner_(*Owned_) {}

  std::unique_ptr<PlatformFont> CreateFont(const FontDescription& description) const override {
    return Inner_.CreateFont(description);
  }
  std::string FontFamily(const FontDescription& description) const override {
    return Inner_.FontFamily(description);
  }
  std::u32string DecodeText(std::string_view text, int codePage) const override {
    return Inner_.DecodeText(text, codePage);
  }
  std::string EncodeText(std::u32string_view text, int codePage) const override {
    return Inner_.EncodeText(text, codePage);
  }
  int AnsiCodePage() const override { return Inner_.AnsiCodePage(); }
  char32_t UpperCharacter(char32_t c) const override { return Inner_.UpperCharacter(c); }
  char32_t LowerCharacter(char32_t c) const override { return Inner_.LowerCharacter(c); }
  bool IsLeadByte(unsigned char byte, int codePage) const override {
    return Inner_.IsLeadByte(byte, codePage);
  }
  std::optional<FileStatus> QueryFileStatus(const std::string& path) const override {
    return Inner_.QueryFileStatus(path);
  }
  std::filesystem::path FileSystemPath(const std::string& path) const override {
    return Inner_.FileSystemPath(path);
  }
  std::string ResolvePath(std::string_view path) const override { return Inner_.ResolvePath(path); }
  // These have empty defaults in HostServices; forwarding them lets a TLookupBurst on the
  // decorator reach the inner host's folder caching.
  void OpenLookupBurst() const override { Inner_.OpenLookupBurst(); }
  void CloseLookupBurst() const override { Inner_.CloseLookupBurst(); }
  bool SetCurrentDir(std::string_view path) override { return Inner_.SetCurrentDir(path); }
  bool ShellOpen(std::string_view file, std::string_view parameters,
                 std::string_view directory) override {
    return Inner_.ShellOpen(file, parameters, directory);
  }
  bool OpenLink(std::string_view link) override { return Inner_.OpenLink(link); }
  bool ShellReportsOpenFailures() const override { return Inner_.ShellReportsOpenFailures(); }
  bool HasOpenHandler(std::string_view file) const override { return Inner_.HasOpenHandler(file); }
  std::vector<std::string> PreferredLanguages() const override {
    return Inner_.PreferredLanguages();
  }
  std::string ExecutablePath() const override { return Inner_.ExecutablePath(); }
  int PathCodePage() const override { return Inner_.PathCodePage(); }
  // Forwarded rather than inherited, so the inner host's conversion applies instead of the base's
  // return of the bytes as given.
  std::string PathOfText(std::string_view text, int codePage) const override {
    return Inner_.PathOfText(text, codePage);
  }
  std::string TextOfPath(std::string_view path, int codePage) const override {
    return Inner_.TextOfPath(path, codePage);
  }
  // Forwarded too, so the inner host's page preparation is not lost to the base's empty default.
  void PrepareForWriting(void* block, std::size_t bytes) const override {
    Inner_.PrepareForWriting(block, bytes);
  }

 private:
  std::unique_ptr<HostServices> Owned_;
  HostServices& Inner_;
};
