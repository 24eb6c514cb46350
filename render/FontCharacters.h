// The characters the toolkit's 8 x 13 bitmap font has glyphs for, and text brought to them.
#pragma once

#include <string>

namespace render {

// `text` (UTF-8) as the font's characters: printable ASCII as it is, a Latin-1 letter or sign
// (U+00A0 to U+00FF) as its byte, which is the font's glyph for it, and "\u2026" as "...".
// Every other character, control characters and bytes that are no UTF-8 show as one "?" each.
std::string InFontCharacters(const char* text);

// `text` cut to its first `columns` characters, the last three of them turned to "..." so that
// the cut shows; as it is when it fits.
std::string CutToColumns(std::string text, int columns);

}  // namespace render
