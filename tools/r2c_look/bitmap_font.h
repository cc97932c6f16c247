#pragma once
// A small built-in 5 x 7 bitmap font for the picture's title and colour-bar labels:
// digits, letters, blank and the signs that file names, dates and units use.

#include <array>
#include <cstdint>
#include <string_view>

namespace r2c_look {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
// Horizontal distance from one character to the next, in font pixels.
inline constexpr int kGlyphAdvance = 6;
// The degree sign, as a byte of the text handed to the font.
inline constexpr char kDegree = '\x01';

// The 7 rows of the glyph of `c`, each a string of 5 characters, '#' for ink. A
// character without a glyph shows as '?'.
const std::array<std::string_view, kGlyphHeight>& glyph(char c);

// Width in font pixels of `text` drawn in one line (no trailing gap).
int text_width(std::string_view text);

}  // namespace r2c_look
