#include "ingest/dump_reader.h"

#include <array>
#include <string>

#include "output/error.h"
#include "output/free_form.h"
#include "run/free_form_reader.h"

namespace quillmere::ingest {
namespace {

using run::ReadItem;
using run::ReadStatus;

std::string size_text(std::int32_t columns, std::int32_t rows) {
  return std::to_string(columns) + " x " + std::to_string(rows) + " (columns x rows)";
}

ReadStatus read_header(run::FreeFormReader& reader, std::int32_t& xcount, std::int32_t& ycount) {
  const std::array<ReadItem, 2> items = {ReadItem::of(xcount), ReadItem::of(ycount)};
  return reader.read(items);
}

void read_values(run::FreeFormReader& reader, fields::Grid& VAL, std::int32_t frame) {
  const std::span<float> cells = VAL.cells();
  std::size_t done = 0;
  const ReadStatus status = reader.read_each(cells, done);
  if (status == ReadStatus::ok) return;
  const std::string where =
      "frame " + std::to_string(frame) + ", value " + std::to_string(done + 1) + " of " + std::to_string(cells.size());
  if (status == ReadStatus::end_of_file) {
    throw Error(reader.source_name(), 0, "the dump ends inside " + where + " (truncated dump?)");
  }
  throw Error(reader.source_name(), reader.record_number(),
              "'" + reader.bad_value() + "' is not a number (" + where + ")");
}

}  // namespace

void read_dump(run::RunContext& ctx, output::Sink& console, run::RecordSource& source, fields::FrameHandler& handler) {
  run::FreeFormReader reader(source);
  std::int32_t xcount = 0;
  std::int32_t ycount = 0;
  const ReadStatus first = read_header(reader, xcount, ycount);
  output::FreeFormRecord(console).text("xcount,ycount").integer(xcount).integer(ycount).end();
  if (first != ReadStatus::ok) {
    output::FreeFormRecord(console).text("Found bad frame in ").text(run::padded(source.name(), 20)).end();
    if (first == ReadStatus::end_of_file) {
      throw Error(source.name(), 0, "the dump holds no frame: the decoder wrote no grid");
    }
    throw Error(source.name(), reader.record_number(),
                "the first frame header is not two integers: found '" + reader.bad_value() + "'");
  }
  const run::Configuration& cfg = ctx.config;
  if (xcount != cfg.xcount || ycount != cfg.ycount) {
    throw Error(
        source.name(), reader.record_number(),
        "frame 1 is " + size_text(xcount, ycount) + " but quillmere.cfg declares " + size_text(cfg.xcount, cfg.ycount));
  }
  if (xcount < 1 || ycount < 1) {
    throw Error(source.name(), reader.record_number(), "frame 1 is " + size_text(xcount, ycount) + ": no cells");
  }
  if (ctx.VAL.cells().empty()) {
    ctx.VAL = fields::Grid(ycount, xcount);
    ctx.SUM = fields::Grid(ycount, xcount);
  }
  for (float& total : ctx.SUM.cells()) total = 0.0f;

  calendar::FrameClock clock(ctx.run_year, cfg.time_step);
  if (clock.frame_limit() <= 0) return;
  for (;;) {
    bool month_start = false;
    const calendar::FrameTime time = clock.stamp(month_start);
    ctx.day_number = time.day_number;
    ctx.year = time.year;
    ctx.month = time.month;
    ctx.day = time.day;
    ctx.hour = time.hour;
    if (month_start) {
      output::write_free_form(console,
                              {clock.start_day_number(), time.day_number, time.year, time.month, time.day, time.hour});
    }
    ++ctx.frame_counter;

    read_values(reader, ctx.VAL, ctx.frame_counter);
    handler.frame_body(ctx.VAL, ctx.SUM, ctx.frame_counter, time);

    std::int32_t next_xcount = xcount;
    std::int32_t next_ycount = ycount;
    const ReadStatus next = read_header(reader, next_xcount, next_ycount);
    if (next == ReadStatus::syntax) {
      throw Error(source.name(), reader.record_number(),
                  "the header of frame " + std::to_string(ctx.frame_counter + 1) + " is not two integers: found '" +
                      reader.bad_value() + "'");
    }
    if (next == ReadStatus::ok && (next_xcount != xcount || next_ycount != ycount)) {
      throw Error(source.name(), reader.record_number(),
                  "frame " + std::to_string(ctx.frame_counter + 1) + " is " + size_text(next_xcount, next_ycount) +
                      " but frame 1 is " + size_text(xcount, ycount));
    }
    handler.probe(ctx.VAL, ctx.SUM, time);
    if (next != ReadStatus::ok) return;  // the end of the dump after its last frame
    if (!clock.advance()) return;        // the year's frames are used up
  }
}

}  // namespace quillmere::ingest
