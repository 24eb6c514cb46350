/*
 * Turns UTF-8 text into one byte per glyph and shortens such text to a width. InFontCharacters
 * walks the bytes once, asking SequenceLength, IsContinuation and DecodeSequence in turn how long
 * a sequence should be, how much of it came and which code point it gives. CutToColumns counts
 * bytes, so its columns are characters only for text already converted.
 */
#include "render/FontCharacters.h"

#include <algorithm>

namespace render {

namespace {

constexpr char k_unknown = '?';

// The length of the UTF-8 sequence that starts with `lead`, 0 for a byte that starts none.
int SequenceLength(unsigned char lead) {
    // 0xC0 and 0xC1 are left out: they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of a whole sequence, or -1 for an overlong or out-of-range one.
long DecodeSequence(const unsigned char* bytes, int length) {
    static constexpr unsigned char k_leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr long k_smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // For E2 80 A6 the lead gives 2, then 0x80, then 0x2026.
    long code = bytes[0] & k_leadMask[length];
    for (int i = 1; i < length; ++i) {
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    if (code < k_smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return -1;
    }
    return code;
}

}  // namespace

std::string InFontCharacters(const char* text) {
    std::string shown;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; bytes[i] != '\0';) {
        const unsigned char lead = bytes[i];
        if (lead >= 0x20 && lead <= 0x7E) {
            shown += char(lead);
            ++i;
            continue;
        }
        const int length = SequenceLength(lead);
        int whole = length > 0 ? 1 : 0;
        // The terminating zero is no continuation byte, so a sequence cut by the end of the text
        // is never read past it.
        while (whole > 0 && whole < length && IsContinuation(bytes[i + whole])) {
            ++whole;
        }
        if (length == 0 || whole < length) {
            shown += k_unknown;  // a stray byte or a cut sequence: what came is one unknown
            i += length == 0 ? 1 : whole;
            continue;
        }
        const long code = DecodeSequence(bytes + i, length);
        if (code >= 0xA0 && code <= 0xFF) {
            shown += char(static_cast<unsigned char>(code));
        } else if (code == 0x2026) {
            shown += "...";
        } else {
            shown += k_unknown;
        }
        i += length;
    }
    return shown;
}

std::string CutToColumns(std::string text, int columns) {
    if (columns >= static_cast<int>(text.size())) {
        return text;
    }
    text.resize(static_cast<std::size_t>(std::max(columns, 0)));
    // With 2 columns only two dots fit; zero or negative columns give an empty string.
    const std::size_t dots = std::min<std::size_t>(text.size(), 3);
    text.replace(text.size() - dots, dots, dots, '.');
    return text;
}

}  // namespace render
