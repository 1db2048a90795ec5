#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The small file pack leaves on the stick: what it wrote there, by place and content, so that
// a later pack may replace its own files that nobody changed since without --force.
inline constexpr char ManifestFile[] = "autorun.pack";

// Each written file's place under the output folder ("/" separated) and its digest.
using PackManifest = std::map<std::string, std::string>;

// A file's content as a digest: its size and a 64-bit FNV-1a hash, enough to notice a change
// (no defence against someone who means to forge one). Nothing when it cannot be read.
std::optional<std::string> FileDigest(const std::filesystem::path& file);
std::string BytesDigest(std::string_view bytes);

std::string ManifestText(const PackManifest& manifest);
// Nothing when text is no manifest of pack's.
std::optional<PackManifest> ParseManifest(const std::string& text);
// The manifest in folder; nothing when there is none or it is no manifest (a link is none).
std::optional<PackManifest> ReadManifest(const std::filesystem::path& folder);
