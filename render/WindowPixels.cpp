/*
 * Reads the back buffer into an image sized to fit, then mirrors its rows in place, leaving GL's
 * pack alignment and read buffer as they were.
 */
#include "render/WindowPixels.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace render {

void ReadWindowPixels(int width, int height, RgbImage* image) {
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    const size_t row = 3 * static_cast<size_t>(image->width);
    image->pixels.resize(row * image->height);
    // A zero or negative size ends here with an empty image and no GL call.
    if (image->pixels.empty()) {
        return;
    }
    GLint packAlignment = 4;
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // Rows must be unpadded to fit the buffer: at width 5, alignment 4 would stretch 15 bytes to
    // 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE, image->pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    // GL's rows start at the bottom.
    std::vector<uint8_t> swap(row);
    // An odd height leaves its middle row alone: of 5 rows, 0 and 4 swap, then 1 and 3.
    for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image->pixels.data() + row * top;
        uint8_t* b = image->pixels.data() + row * bottom;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace render
