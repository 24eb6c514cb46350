// The pixels of the frame being drawn, read back from the window's back buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

// An RGB picture, 3 bytes a pixel, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Reads the whole back buffer of the current window (`width` x `height` pixels) as it stands:
// call once the frame is drawn and before it is shown.
void ReadWindowPixels(int width, int height, RgbImage* image);

}  // namespace render
