/*
 * Reads r2c-look's command line in a single pass and derives the default picture name.
 * parse_look_options sorts each argument into the input path, a flag or a valued option. It
 * returns the first of options, help, version or usage error that applies. default_output keeps
 * ".partial" in the name, so a partial file's picture never shares a name with the committed
 * file's.
 */
#include "r2c_look/look_options.h"

#include <filesystem>
#include <string_view>

#include "r2c_look/r2c_names.h"

namespace r2c_look {

std::string usage_text() {
  return "usage: r2c-look [--frame N] [--cell PX] [--max V] [-o OUT.png] [--] FILE.r2c\n"
         "       r2c-look FILE.r2c --info\n"
         "  Draws one frame of an r2c frame file (default: the first), or the grid of a yearly\n"
         "  total file, as a PNG picture, north up, with latitude and longitude ticks.\n"
         "  --frame N   frame number (frame files only)\n"
         "  --cell PX   pixels per cell side, 1 to 64 (default: about 720 pixels across)\n"
         "  --max V     top of the colour scale: 0..V for precipitation, -V..V for temperature\n"
         "              (default: rounded up from the largest value shown)\n"
         "  -o OUT.png  picture file (default: FILE without .r2c [+ _frameN] + .png, here); - is\n"
         "              standard output, the summary line then on standard error\n"
         "  --info      print a summary instead (frames, dates, grid, range, missing cells),\n"
         "              reading every frame; no picture\n"
         "  NAME.r2c.partial, what a failed run wrote, is read as far as it is whole, after a\n"
         "  warning; its default picture is NAME.partial[_frameN].png, never NAME.r2c's picture.\n";
}

namespace {
constexpr std::string_view kPartialSuffix = ".partial";
}  // namespace

bool is_partial_output(const std::string& input) { return input.ends_with(kPartialSuffix); }

// Example: "data/basin.r2c.partial" with frame 3 becomes "basin.r2c", then "basin", then
// "basin.partial_frame3.png". Dropping the folder puts the picture in the current directory.
std::string default_output(const std::string& input, std::optional<std::int32_t> frame) {
  std::string stem = std::filesystem::path(input).filename().string();
  const bool partial = stem.ends_with(kPartialSuffix);
  if (partial) stem.resize(stem.size() - kPartialSuffix.size());
  if (stem.ends_with(".r2c")) stem.resize(stem.size() - 4);
  if (partial) stem += kPartialSuffix;
  if (frame) stem += "_frame" + std::to_string(*frame);
  return stem + ".png";
}

ParsedOptions parse_look_options(std::span<const char* const> args) {
  LookOptions options;
  bool have_input = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Only the first "--" ends the options. Any later "--" is taken as a file name.
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" and anything not starting with "-" count as the input, and a second such argument
    // is an error.
    if (options_ended || !arg.starts_with("-") || arg.size() == 1) {
      if (have_input) return UsageError{"one r2c file at a time: " + quoted(arg) + " is a second one"};
      options.input = std::string(arg);
      have_input = true;
      continue;
    }
    // Help and version return at once, so arguments after them are never checked.
    if (arg == "-h" || arg == "--help") return HelpRequest{};
    if (arg == "--version") return VersionRequest{};
    if (arg == "--info") {
      options.info = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Only "--name=value" is split. "-o=x" stays whole and ends up as an unknown option, and so
    // does "--info=1".
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
    }
    const bool takes_value = name == "--frame" || name == "--cell" || name == "--max" || name == "-o";
    if (takes_value && !value) {
      // The next argument is taken as the value whatever it looks like, so "-o --info" names the
      // picture "--info".
      if (i + 1 >= args.size()) return UsageError{std::string(name) + " needs a value"};
      value = args[++i];
    }
    const auto bad = [&](const char* what) {
      return UsageError{std::string(name) + " " + quoted(*value) + ": expected " + what};
    };
    // A repeated option overwrites its earlier value.
    if (name == "--frame") {
      const auto n = parse_integer(*value);
      if (!n || *n < 1 || *n > 99999) return bad("a frame number from 1 to 99999");
      options.frame = static_cast<std::int32_t>(*n);
    } else if (name == "--cell") {
      const auto n = parse_integer(*value);
      if (!n || *n < 1 || *n > 64) return bad("a whole number of pixels from 1 to 64");
      options.cell = static_cast<int>(*n);
    } else if (name == "--max") {
      const auto v = parse_number(*value);
      if (!v || *v <= 0) return bad("a number above 0");
      options.top = *v;
    } else if (name == "-o") {
      if (value->empty()) return bad("a file name");
      options.output = std::string(*value);
    } else {
      // Any other argument beginning with "-" ends parsing here.
      return UsageError{"unknown option " + quoted(arg)};
    }
  }
  if (!have_input) return UsageError{"no r2c file given"};
  // This check runs after every argument is read, so the order of --info and the drawing options
  // does not matter.
  if (options.info && (options.frame || options.cell || options.top || !options.output.empty())) {
    return UsageError{
        "--info prints a summary of the whole file and draws nothing: leave out --frame, --cell, "
        "--max and -o"};
  }
  return options;
}

}  // namespace r2c_look
