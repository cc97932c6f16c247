#pragma once
// What every program of the project answers alike, as the field's tools do: --help prints the
// usage on standard output and exits 0, --version the version on standard output and exits 0,
// and a wrong command line says what is wrong, then the usage, on standard error and exits 2.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillmere {

struct HelpRequest {};     // -h / --help
struct VersionRequest {};  // --version
struct UsageError {
  std::string message;
};

// Each prints its answer and returns the exit status. `version` has no final line end; the
// usage ends in one.
int answer_help(std::string_view usage);
int answer_version(std::string_view version);
int answer_usage_error(std::string_view program, std::string_view message, std::string_view usage);

// When `command` holds one of the three requests: answers it and returns the exit status;
// otherwise nothing, the command being the program's own work. `version()` is called only for
// --version.
template <typename Command, typename Version>
std::optional<int> answer_request(const Command& command, std::string_view program, std::string_view usage,
                                  Version version) {
  if (std::holds_alternative<HelpRequest>(command)) return answer_help(usage);
  if (std::holds_alternative<VersionRequest>(command)) return answer_version(version());
  if (const auto* error = std::get_if<UsageError>(&command)) return answer_usage_error(program, error->message, usage);
  return std::nullopt;
}

// An option's numeric value: true, with `value` set, when all of `text` is a whole number from
// `least` to `most`; false, `value` untouched, otherwise.
template <typename Number>
bool read_option_number(std::string_view text, Number least, Number most, Number& value) {
  Number parsed{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() || parsed < least || parsed > most) return false;
  value = parsed;
  return true;
}

}  // namespace quillmere
