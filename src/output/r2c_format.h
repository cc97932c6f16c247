#pragma once
// The r2c grid format ("EnSim 1.0" ASCII r2c) as quillmere writes it and as its readers check
// it: the header's first line and keywords, the frame markers, the value fields, and how the
// header names each variable. The writers (the frame file's header and frames, the yearly total
// file) and every reader of those files take these from here, so that they cannot drift apart.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/variable.h"

namespace quillmere::output::r2c {

// The first line of every header: 40 '#' (led by a blank in a yearly total file, whose header
// lines all are).
inline constexpr std::string_view kRule = "########################################";

// The header's keywords, each written after a ':' at the start of its line.
namespace keyword {
inline constexpr std::string_view FileType = "FileType";
inline constexpr std::string_view application = "application";  // frame file
inline constexpr std::string_view Application = "Application";  // yearly total file
inline constexpr std::string_view Version = "Version";
inline constexpr std::string_view WrittenBy = "WrittenBy";
inline constexpr std::string_view CreationDate = "CreationDate";
inline constexpr std::string_view Name = "Name";  // frame file: the variable
inline constexpr std::string_view Projection = "Projection";
inline constexpr std::string_view Ellipsoid = "Ellipsoid";
inline constexpr std::string_view xOrigin = "xOrigin";
inline constexpr std::string_view yOrigin = "yOrigin";
inline constexpr std::string_view xCount = "xCount";
inline constexpr std::string_view yCount = "yCount";
inline constexpr std::string_view xDelta = "xDelta";
inline constexpr std::string_view yDelta = "yDelta";
inline constexpr std::string_view SourceFile = "SourceFile";
inline constexpr std::string_view AttributeName = "AttributeName";  // yearly total file: the variable
inline constexpr std::string_view AttributeUnits = "AttributeUnits";
inline constexpr std::string_view UnitConversion = "UnitConversion";
inline constexpr std::string_view EndHeader = "EndHeader";  // the header's last line
}  // namespace keyword

// The keywords of a frame file's header and of a yearly total file's, in the order written
// (":EndHeader" last, not listed).
inline constexpr std::array kFrameKeywords = {
    keyword::FileType,     keyword::application, keyword::Version,    keyword::WrittenBy,
    keyword::CreationDate, keyword::Name,        keyword::Projection, keyword::Ellipsoid,
    keyword::xOrigin,      keyword::yOrigin,     keyword::xCount,     keyword::yCount,
    keyword::xDelta,       keyword::yDelta,      keyword::SourceFile, keyword::AttributeUnits};
inline constexpr std::array kTotalKeywords = {
    keyword::FileType,     keyword::Application,   keyword::Version,        keyword::WrittenBy,
    keyword::CreationDate, keyword::Projection,    keyword::Ellipsoid,      keyword::xOrigin,
    keyword::yOrigin,      keyword::AttributeName, keyword::AttributeUnits, keyword::xCount,
    keyword::yCount,       keyword::xDelta,        keyword::yDelta,         keyword::UnitConversion};

// ":keyword" followed by blanks up to `width` columns: the start of a keyword line.
inline std::string label(std::string_view name, std::size_t width) {
  std::string text(":");
  text += name;
  return padded(text, std::max(width, text.size()));
}

// A frame: its ":frame" line, one line of value fields per grid row, then ":EndFrame".
// The ":frame" line holds the frame number twice in fields of 5 columns, 5 blanks, and the
// quoted date and hour of the frame.
inline constexpr std::string_view kFrameMarker = ":frame";
inline constexpr int kFrameNumberWidth = 5;
inline constexpr int kFrameDateGap = 5;
inline constexpr std::string_view kFrameLineExample = ":frame    1    1     \"2017/01/01  01:00\"";
inline constexpr std::string_view kEndFrame = ":EndFrame";

// Every value is a right-aligned field of 8 columns with a fixed number of decimals, or 8 '*'
// when it does not fit.
inline constexpr std::size_t kValueWidth = 8;
inline constexpr std::string_view kTooWide = "********";

// The decimals of a frame's values: precipitation in mm to 3 decimals, temperature in °C to 2.
constexpr int frame_decimals(Variable variable) { return variable == Variable::precipitation ? 3 : 2; }

// The frame file's ":AttributeUnits" of a variable; its ":Name" is the variable's file key
// ("pcp", "tmp").
constexpr std::string_view units_of(Variable variable) {
  return variable == Variable::precipitation ? "1 kg/(m^2)" : "dC";
}

// A yearly total file: precipitation only, its ":AttributeName" and its values, whole numbers
// at most 141 to a line (a longer grid row goes on over several lines).
inline constexpr std::string_view kTotalAttributeName = "1 pcp";
inline constexpr int kTotalDecimals = 0;
inline constexpr std::size_t kTotalFieldsPerLine = 141;

}  // namespace quillmere::output::r2c
