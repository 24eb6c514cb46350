// Pictures the tests read back: PNG files through libpng, SVG files through rsvg-convert, and
// how close two pictures are.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/WindowPixels.h"

namespace testsupport {

// Reads an 8-bit RGB or RGBA PNG as RGB; false with `error` otherwise.
inline bool ReadPng(const std::string& path, render::RgbImage* image, std::string* error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *error = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        *error = path + ": " + png.message;
        return false;
    }
    return true;
}

// The SVG at `svgPath` rasterised by librsvg's rsvg-convert (on the black background every
// frame starts from), read back.
inline bool RasteriseSvg(const std::string& svgPath, const std::string& pngPath,
                         render::RgbImage* image, std::string* error) {
    const std::string command =
        "rsvg-convert --background-color=black -o '" + pngPath + "' '" + svgPath + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        *error = "rsvg-convert failed on " + svgPath;
        return false;
    }
    return ReadPng(pngPath, image, error);
}

// How far two pictures of one size are apart, seen in square blocks (averaged, so that a line
// drawn a pixel aside, or smoothed across two, still counts as the same line).
struct PictureDistance {
    double meanBlockDifference = 0.0;  // over every block and channel, in 8-bit steps
    double worstBlockDifference = 0.0;
    double farBlocks = 0.0;  // the share of blocks whose colour is more than 16 steps off
};

inline PictureDistance Distance(const render::RgbImage& a, const render::RgbImage& b,
                                int block = 4) {
    PictureDistance distance;
    if (a.width != b.width || a.height != b.height || a.width == 0) {
        distance.meanBlockDifference = distance.worstBlockDifference = 255.0;
        distance.farBlocks = 1.0;
        return distance;
    }
    double total = 0.0;
    int blocks = 0;
    int far = 0;
    for (int y0 = 0; y0 + block <= a.height; y0 += block) {
        for (int x0 = 0; x0 + block <= a.width; x0 += block) {
            double worst = 0.0;
            for (int c = 0; c < 3; ++c) {
                double sumA = 0.0;
                double sumB = 0.0;
                for (int y = y0; y < y0 + block; ++y) {
                    for (int x = x0; x < x0 + block; ++x) {
                        const size_t i = 3 * (static_cast<size_t>(y) * a.width + x) + c;
                        sumA += a.pixels[i];
                        sumB += b.pixels[i];
                    }
                }
                const double difference = std::abs(sumA - sumB) / (block * block);
                total += difference;
                worst = std::max(worst, difference);
            }
            distance.worstBlockDifference = std::max(distance.worstBlockDifference, worst);
            far += worst > 16.0 ? 1 : 0;
            ++blocks;
        }
    }
    distance.meanBlockDifference = total / (3.0 * blocks);
    distance.farBlocks = static_cast<double>(far) / blocks;
    return distance;
}

// The smallest rectangle holding every pixel brighter than the background's 30 steps.
struct InkBounds {
    int left = -1, top = -1, right = -1, bottom = -1;
};

inline InkBounds InkOf(const render::RgbImage& image, int x0, int y0, int x1, int y1) {
    InkBounds ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.pixels[3 * (static_cast<size_t>(y) * image.width + x)];
            if (p[0] > 30 || p[1] > 30 || p[2] > 30) {
                if (ink.left < 0) {
                    ink = {x, y, x, y};
                }
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

}  // namespace testsupport
