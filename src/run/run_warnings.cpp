/*
 * Builds the warnings shown at the end of a run from the configuration codes and the step counts.
 * It covers codes that differ from 'NW' or 'dK' only in case or blanks, and temperatures that were
 * limited or that look like kelvin or like °C in frame 1. It also covers missing precipitation
 * cells. Each check that holds adds one text, and a run with none returns an empty list.
 */
#include "run/run_warnings.h"

#include <cctype>
#include <string_view>

namespace quillmere::run {
namespace {

// `code` with its blanks left out and its letters in upper case.
std::string folded(std::string_view code) {
  // Blanks anywhere are dropped, not only trailing ones, so 'n w' folds to 'NW' just as ' nw'
  // does.
  std::string out;
  for (const char c : code) {
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// A code that would be `meant` but for case or blanks.
bool near_miss(std::string_view code, std::string_view meant) { return code != meant && folded(code) == folded(meant); }

// The percent is rounded down, and it is 0% when nothing was counted, so an empty frame 1 never
// divides by zero.
std::string percent(std::int64_t part, std::int64_t whole) {
  return std::to_string(whole > 0 ? part * 100 / whole : 0) + "%";
}

}  // namespace

std::vector<std::string> end_of_run_warnings(Variable variable, const Configuration& cfg,
                                             const fields::StepCounts& counts) {
  std::vector<std::string> warnings;
  // An exact 'NW', or a code that folds to something else, gives no warning; only codes such as
  // 'nw' or 'Nw' do.
  if (near_miss(cfg.domain_code, "NW")) {
    warnings.push_back("the domain code is '" + cfg.domain_code +
                       "', not 'NW': codes are case-sensitive, so it had no effect and the rows were written in the "
                       "order of the dump");
  }
  if (variable == Variable::temperature) {
    const bool kelvin_near_miss = near_miss(cfg.kelvin_code, "dK");
    if (kelvin_near_miss) {
      warnings.push_back("the kelvin code is '" + cfg.kelvin_code +
                         "', not 'dK': codes are case-sensitive, so it had no effect and the temperatures were not "
                         "converted from kelvin");
    }
    if (counts.limited > 0) {
      std::string text = std::to_string(counts.limited) + " temperatures were limited to -100..100 °C";
      if (counts.limited_missing > 0) {
        text += "; " + std::to_string(counts.limited_missing) +
                " of them were missing cells (9.999e+20 as decoded), written as 100.00";
      }
      warnings.push_back(text);
    }
    const std::int64_t seen = counts.first_frame_values;
    const fields::KelvinHint hint = fields::first_frame_kelvin_hint(counts, cfg.kelvin_code);
    // Skipped when the kelvin code is already a near miss, so a code like 'dk' is warned about
    // once, not twice.
    if (hint == fields::KelvinHint::looks_kelvin && !kelvin_near_miss) {
      warnings.push_back(percent(counts.above_150, seen) +
                         " of the temperatures of frame 1 are above 150 as decoded: they look like kelvin, but the "
                         "kelvin code is '" +
                         cfg.kelvin_code + "', not 'dK', so they were not converted to °C");
    }
    if (hint == fields::KelvinHint::looks_celsius) {
      warnings.push_back(percent(counts.below_100, seen) +
                         " of the temperatures of frame 1 are below 100 as decoded: they look like °C already, but "
                         "the kelvin code 'dK' took 273.15 off them");
    }
  }
  // Missing precipitation cells are written as -1.000, so each one lowers the yearly total by one.
  if (variable == Variable::precipitation && counts.missing > 0) {
    warnings.push_back(std::to_string(counts.missing) + " cells were missing (written as -1.000) in " +
                       std::to_string(counts.frames_with_missing) + " of " + std::to_string(counts.frames) +
                       " frames; each counts -1 in the yearly total");
  }
  return warnings;
}

}  // namespace quillmere::run
