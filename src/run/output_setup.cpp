#include "run/output_setup.h"

#include "output/fixed_line.h"
#include "output/free_form.h"
#include "output/r2c_layout.h"

namespace quillmere::run {

bool year_text_is_safe(std::string_view year_text) {
  for (const char c : year_text) {
    if (!(c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::optional<output::Sink> setup_output_file(RunContext& ctx, output::Sink& console) {
  ctx.output_unit = 100;
  const char* suffix = ctx.APP == "PCP" ? "_pcp.r2c" : ctx.APP == "TMP" ? "_tmp.r2c" : nullptr;
  if (suffix == nullptr) return std::nullopt;

  const std::string_view year_text = std::string_view(ctx.date_Key).substr(0, 4);
  const std::string name = "glb_" + std::string(year_text) + suffix;
  output::FixedLine().text(16, name).write_to(console);
  ctx.FLN.set(kOutputName, name);
  if (!year_text_is_safe(year_text)) return std::nullopt;

  output::Sink unit = output::Sink::create_file(std::string(trim_trailing_blanks(ctx.FLN.get(kOutputName))));
  output::write_free_form(console, {"Opened ", ctx.FLN.get(kOutputName).substr(0, 50)});
  const Configuration& cfg = ctx.config;
  output::WRITE_HEADER(ctx.APP, unit, cfg.PROJECTION, cfg.ELLIPSOID, cfg.xOrigin, cfg.yOrigin, cfg.xcount, cfg.ycount,
                       cfg.xDelta, cfg.yDelta, console);
  return unit;
}

}  // namespace quillmere::run
