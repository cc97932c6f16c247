// quillmere-cfg: writes the quillmere.cfg of a GRIB1 file's grid on standard output, or to a
// file put in place once whole.
#include <cstdio>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

#include "base/command_requests.h"
#include "base/error.h"
#include "base/same_file.h"
#include "base/version.h"
#include "grib/assertion_guard.h"
#include "grib/grib_facts.h"
#include "grib/other_format.h"
#include "grib/record_values.h"
#include "output/staged_file.h"
#include "quillmere_cfg/cfg_options.h"
#include "quillmere_cfg/configuration_text.h"

namespace {

int write_configuration(const quillmere_cfg::Options& options) {
  try {
    if (!options.output.empty() &&
        (quillmere::same_file(options.file, options.output) ||
         quillmere::same_file(options.file, quillmere::output::partial_name(options.output)))) {
      throw quillmere::Error(options.output, 0,
                             "is the input " + options.file + " (the same file): the configuration would overwrite it");
    }
    const auto first_values = [&options] { return quillmere::grib::read_first_record_values(options.file); };
    const auto result = quillmere_cfg::configuration_text(quillmere::grib::read_grib_facts(options.file),
                                                          options.settings, first_values);
    if (const auto* refusal = std::get_if<quillmere_cfg::Refusal>(&result)) {
      report_error(quillmere::Error(options.file, 0, refusal->text));
      return 1;
    }
    const auto& configuration = std::get<quillmere_cfg::Configuration>(result);
    for (const std::string& warning : configuration.warnings) quillmere::report_warning(warning);
    const std::string& text = configuration.text;
    if (!options.output.empty() && options.output != "-") {
      // Written only once the configuration stands, and put in place whole: a refused file
      // leaves an earlier configuration as it was.
      quillmere::output::StagedFile file = quillmere::output::StagedFile::create(options.output);
      file.sink().write(text);
      file.commit();
      return 0;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      report_error(quillmere::Error("", 0, "cannot write the configuration to standard output"));
      return 1;
    }
    return 0;
  } catch (const quillmere::Error& e) {
    // A NetCDF or GRIB2 file holds no GRIB1 record: say what it is, and how to make GRIB1 of it.
    const std::string note = quillmere::grib::other_format_note(options.file);
    report_error(note.empty() ? e : e.with_note("; " + note));
    return 1;
  } catch (const std::bad_alloc&) {
    report_error(quillmere::Error(options.file, 0, "not enough memory to read its first record"));
    return 1;
  } catch (const std::length_error&) {
    report_error(
        quillmere::Error(options.file, 0, "its first record declares more values than memory can hold: it is corrupt"));
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  quillmere::grib::install_assertion_guard();
  namespace qc = quillmere_cfg;
  const qc::Command command = qc::parse_options(std::span<const char* const>(argv + 1, argv + argc));
  const auto version = [] { return quillmere::tool_version("quillmere-cfg"); };
  if (const auto answered = quillmere::answer_request(command, "quillmere-cfg", qc::usage_text(), version)) {
    return *answered;
  }
  return write_configuration(std::get<qc::Options>(command));
}
