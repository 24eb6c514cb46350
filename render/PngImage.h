// A picture as a PNG file, through libpng.
#pragma once

#include <ostream>
#include <string>

#include "render/WindowPixels.h"

namespace render {

// Writes `image` as an 8-bit RGB PNG to `out`. False with `error` when libpng fails; what
// reached the stream by then is not a whole file.
bool WritePng(const RgbImage& image, std::ostream& out, std::string* error);

}  // namespace render
