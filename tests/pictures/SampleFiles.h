#pragma once

#include <string>
#include <vector>

#include "pictures/PictureSamples.h"

// The samples as files, so that a build of the other system reads the very same bytes:
// NAME.picture holds the file, NAME.expected a line "error MESSAGE" or "pixels W H
// TOLERANCE" followed by the pixels, four little-endian bytes each.
void WriteSampleFiles(const std::string& folder, const std::vector<PictureSample>& samples);

// The samples of a folder written so, in name order; nothing when it is missing.
std::vector<PictureSample> ReadSampleFiles(const std::string& folder);
