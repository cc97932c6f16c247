/*
 * Maps a GRIB field's short name to precipitation or temperature. The name is lowered into a small
 * stack buffer and compared linearly against a fixed table of lower-case names. A name longer than
 * 16 characters, or not in the table, gives nothing.
 */
#include "records/field_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quillmere::records {
namespace {

// Kept in lower case because the lookup lowers its input before comparing.
struct KnownField {
  std::string_view name;  // lower case
  Variable variable;
};

// ECMWF's short names (ERA5, ERA-Interim, ERA5-Land) and NCEP's (GFS, the reanalyses), as
// ecCodes and the classic decoder print them.
constexpr std::array<KnownField, 30> kKnownFields{{
    {"tp", Variable::precipitation},     {"cp", Variable::precipitation},     {"lsp", Variable::precipitation},
    {"tprate", Variable::precipitation}, {"mtpr", Variable::precipitation},   {"crr", Variable::precipitation},
    {"lsrr", Variable::precipitation},   {"prate", Variable::precipitation},  {"cprat", Variable::precipitation},
    {"apcp", Variable::precipitation},   {"acpcp", Variable::precipitation},  {"ncpcp", Variable::precipitation},
    {"pr", Variable::precipitation},     {"precip", Variable::precipitation}, {"2t", Variable::temperature},
    {"t2m", Variable::temperature},      {"t", Variable::temperature},        {"tmp", Variable::temperature},
    {"mx2t", Variable::temperature},     {"mn2t", Variable::temperature},     {"mx2t3", Variable::temperature},
    {"mn2t3", Variable::temperature},    {"mx2t6", Variable::temperature},    {"mn2t6", Variable::temperature},
    {"tmax", Variable::temperature},     {"tmin", Variable::temperature},     {"skt", Variable::temperature},
    {"2d", Variable::temperature},       {"d2m", Variable::temperature},      {"dpt", Variable::temperature},
}};

}  // namespace

std::optional<Variable> variable_of_field(std::string_view short_name) {
  // No table name is this long, and the limit keeps the transform inside the 16-byte buffer below.
  if (short_name.size() > 16) return std::nullopt;
  char lower[16];
  std::transform(short_name.begin(), short_name.end(), lower,
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  // The view covers only the copied characters, so the buffer needs no terminator and the rest of
  // it is never read.
  const std::string_view name(lower, short_name.size());
  // A linear scan is enough for a table of this size. The first equal name decides.
  for (const KnownField& field : kKnownFields) {
    if (field.name == name) return field.variable;
  }
  return std::nullopt;
}

}  // namespace quillmere::records
