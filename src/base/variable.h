#pragma once
// The two variables quillmere converts, and the keys that name them in a run's file name
// (glb_2017_pcp.grb), its frame file (glb_2017_pcp.r2c), the frame file's header (":Name pcp")
// and on its console ("PCP").

#include <optional>
#include <string_view>

namespace quillmere {

enum class Variable { precipitation, temperature };

// "PCP" or "TMP": the run's key as the console shows it.
constexpr std::string_view variable_key(Variable variable) {
  return variable == Variable::precipitation ? "PCP" : "TMP";
}

// "pcp" or "tmp": the key as file names and the r2c header hold it.
constexpr std::string_view file_key(Variable variable) { return variable == Variable::precipitation ? "pcp" : "tmp"; }

// The variable of a run's key: "PCP" or "pcp", "TMP" or "tmp"; nothing for any other text
// ("Pcp" included).
constexpr std::optional<Variable> variable_of_key(std::string_view key) {
  for (const Variable variable : {Variable::precipitation, Variable::temperature}) {
    if (key == variable_key(variable) || key == file_key(variable)) return variable;
  }
  return std::nullopt;
}

// The variable of a GRIB file's name as quillmere reads it: the key in characters 10 to 12 of
// the name's last path component (`glb_2017_pcp.grb`, `../data/glb_2017_tmp.grb`); nothing for a
// name without one there.
constexpr std::optional<Variable> variable_of_file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() < 12) return std::nullopt;
  return variable_of_key(name.substr(9, 3));
}

// "precipitation" or "temperature", for messages.
constexpr std::string_view variable_name(Variable variable) {
  return variable == Variable::precipitation ? "precipitation" : "temperature";
}

}  // namespace quillmere
