#pragma once

#include "graphics/Surface.h"

// The picture at width by height: each new pixel is the average of the source area it
// covers, so a whole-number enlargement repeats every pixel exactly and any other stays
// smooth, with no pixel dropped or doubled at random.
Surface ResampleAreaAverage(const Surface& source, int width, int height);
