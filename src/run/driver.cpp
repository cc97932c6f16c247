#include "run/driver.h"

#include "calendar/gregorian_calendar.h"
#include "fields/side_files.h"
#include "output/error.h"
#include "output/free_form.h"
#include "output/r2c_layout.h"
#include "output/sink.h"
#include "output/total_file.h"
#include "run/configuration.h"
#include "run/file_work.h"
#include "run/output_setup.h"
#include "run/run_context.h"
#include "run/year_check.h"

namespace quillmere::run {
namespace {

using output::write_free_form;

void write_banner(output::Sink& console, std::string_view date_line) {
  write_free_form(console, {"***************************"});
  write_free_form(console, {"* Program quillmere(1)    *"});
  write_free_form(console, {date_line});
  write_free_form(console, {"***************************"});
}

// Splits the argument by character position: the input name, the year text, the key.
void split_argument(RunContext& ctx, const std::string& argument) {
  ctx.BUF = padded(argument, 72);
  const std::string_view buf = ctx.BUF;
  ctx.FLN.set(kOutputName, buf.substr(0, 64));
  ctx.APP = std::string(buf.substr(9, 3));
  if (ctx.APP == "pcp") ctx.APP = "PCP";
  if (ctx.APP == "tmp") ctx.APP = "TMP";
  ctx.date_Key = padded(buf.substr(4, 4), 8);
  ctx.FLN.set(kInputName, ctx.FLN.get(kOutputName));
}

// Shows JULIAN and GREGORIAN applied in turn to the frame date fields, which hold 0, 0, 0
// before the year check has set them.
void write_day_number_check(RunContext& ctx, output::Sink& console) {
  ctx.day_number = calendar::JULIAN(ctx.year, ctx.month, ctx.day);
  write_free_form(console, {ctx.day_number, ctx.year, ctx.month, ctx.day});
  calendar::GREGORIAN(ctx.day_number, ctx.year, ctx.month, ctx.day);
  write_free_form(console, {ctx.day_number, ctx.year, ctx.month, ctx.day});
  ctx.day_number = calendar::JULIAN(ctx.year, ctx.month, ctx.day);
  write_free_form(console, {ctx.day_number, ctx.year, ctx.month, ctx.day});
}

}  // namespace

int run_program(const Invocation& invocation) {
  output::Sink& console = output::Sink::console();
  if (!invocation.argument) {
    throw Error("", 0,
                "usage: quillmere FILE   (FILE as glb_2017_pcp.grb: year in characters 5-8, "
                "key PCP or TMP in 10-12; quillmere.cfg is read from the working folder)");
  }
  RunContext ctx;
  write_banner(console, "* Compile date 2024-07-31 *");
  ctx.clock = read_clock();
  split_argument(ctx, *invocation.argument);

  write_free_form(console, {"fln = ", ctx.FLN.get(kOutputName).substr(0, 40)});
  write_free_form(console, {"app = ", ctx.APP});
  write_free_form(console, {"date_Key    = ", ctx.date_Key});
  if (ctx.APP != "PCP" && ctx.APP != "TMP") {
    throw Error("", 0,
                "variable key '" + ctx.APP +
                    "' (argument characters 10 to 12) is not one of PCP, pcp, TMP, tmp; nothing was written");
  }

  output::write_info_lines(console, ctx.clock);
  write_day_number_check(ctx, console);

  ctx.file_count = 1;
  read_configuration(ctx, console);

  std::optional<output::Sink> frame_file = setup_output_file(ctx, console);

  write_free_form(console, {"# files =", ctx.file_count});
  ctx.frame_counter = 0;

  fields::SideFiles side_files;
  for (ctx.file_index = 1; ctx.file_index <= ctx.file_count; ++ctx.file_index) {
    output::FreeFormRecord(console).integer(ctx.file_index).text(ctx.FLN.get(kOutputName)).end();
    check_year(ctx, console, invocation.console_input);
    // The year check stops a run whose year text could not name a frame file.
    if (!frame_file) throw Error("", 0, "no frame file is open");
    process_input_file(ctx, console, *frame_file, side_files);
  }

  frame_file->close();
  side_files.close_all();
  output::write_total_file(ctx, console);

  write_banner(console, "* Compile date 2024-04-16 *");
  console.line("Normal ending");
  return 0;
}

}  // namespace quillmere::run
