/*
 * Encodes an RGB image with libpng straight into a stream. WritePng hands libpng the callbacks
 * above it: two pass bytes and flushes to the stream, and OnError stores the message and jumps
 * back to the setjmp in WritePng, which frees the structs and returns false.
 */
#include "render/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace render {

namespace {

void WriteToStream(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
    out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
}

void FlushStream(png_structp png) {
    static_cast<std::ostream*>(png_get_io_ptr(png))->flush();
}

void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const RgbImage& image, std::ostream& out, std::string* error) {
    if (image.width <= 0 || image.height <= 0) {
        *error = "the picture is empty";
        return false;
    }
    std::string why;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, OnError, OnWarning);
    if (png == nullptr) {
        *error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so a jump back does not skip its construction or destructor.
    std::vector<png_bytep> rows(image.height);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = why.empty() ? "libpng could not start" : why;
        return false;
    }
    png_set_write_fn(png, &out, WriteToStream, FlushStream);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The frames are flat colours and lines: a fast level packs them nearly as well.
    png_set_compression_level(png, 3);
    for (int y = 0; y < image.height; ++y) {
        // Rows are packed without padding, first row on top: at width 4, row 2 starts at byte 24.
        // The cast keeps the offset from overflowing int.
        rows[y] =
            const_cast<png_bytep>(image.pixels.data() + 3 * static_cast<size_t>(image.width) * y);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace render
