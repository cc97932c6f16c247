/*
 * Reads the decoder's text dump as a stream of frames, each a two-integer header followed by the
 * grid's values, into one reused grid. read_dump checks the first header against the configured
 * size and then loops over the frames. For each frame it stamps the time with the clock, reads the
 * values, hands them to the handler's frame_body, reads the next header and then calls probe. The
 * loop ends at a clean end of the dump or when the clock cannot advance. Each failure becomes an
 * Error naming the dump, the record and the frame.
 */
#include "ingest/dump_reader.h"

#include <array>
#include <string>

#include "base/error.h"
#include "base/fixed_text.h"
#include "output/free_form_writer.h"
#include "text/free_form_reader.h"

namespace quillmere::ingest {
namespace {

using text::ReadItem;
using text::ReadStatus;

std::string size_text(std::int32_t columns, std::int32_t rows) {
  return std::to_string(columns) + " x " + std::to_string(rows) + " (columns x rows)";
}

ReadStatus read_header(text::FreeFormReader& reader, std::int32_t& xcount, std::int32_t& ycount) {
  const std::array<ReadItem, 2> items = {ReadItem::of(xcount), ReadItem::of(ycount)};
  return reader.read(items);
}

void read_values(text::FreeFormReader& reader, fields::Grid& VAL, std::int32_t frame) {
  const std::span<float> cells = VAL.cells();
  std::size_t done = 0;
  // `done` counts the values stored before a failure, so a bad third value in a 4 x 3 grid reports
  // "value 3 of 12".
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

Error header_cut_short(const text::FreeFormReader& reader, std::int32_t frame) {
  return Error(reader.source_name(), reader.record_number(),
               "the dump ends inside the header of frame " + std::to_string(frame) + " (truncated dump?)");
}

}  // namespace

fields::Grid read_dump(GridSize configured, calendar::FrameClock clock, output::Sink& console,
                       text::RecordSource& source, fields::FrameHandler& handler,
                       const std::function<void()>& grid_confirmed) {
  text::FreeFormReader reader(source);
  std::int32_t xcount = 0;
  std::int32_t ycount = 0;
  const ReadStatus first = read_header(reader, xcount, ycount);
  // Echoed before the status is checked, so a bad or cut header still shows on the console, with
  // the counts as they stand.
  output::FreeFormRecord(console).text("xcount,ycount").integer(xcount).integer(ycount).end();
  if (first != ReadStatus::ok) {
    output::FreeFormRecord(console).text("Found bad frame in ").text(padded(source.name(), 20)).end();
    // An end of file with nothing of the header read means an empty dump; an end with part of the
    // header read means the dump was cut inside the first header.
    if (first == ReadStatus::end_of_file && reader.items_read() == 0) {
      throw Error(source.name(), 0, "the dump holds no frame: the decoder wrote no grid");
    }
    if (first == ReadStatus::end_of_file) throw header_cut_short(reader, 1);
    throw Error(source.name(), reader.record_number(),
                "the first frame header is not two integers: found '" + reader.bad_value() + "'");
  }
  if (xcount != configured.xcount || ycount != configured.ycount) {
    throw Error(source.name(), reader.record_number(),
                "frame 1 is " + size_text(xcount, ycount) + " but quillmere.cfg declares " +
                    size_text(configured.xcount, configured.ycount));
  }
  // Reached only when the configured size matches too, so this catches a configuration with zero
  // or negative counts.
  if (xcount < 1 || ycount < 1) {
    throw Error(source.name(), reader.record_number(), "frame 1 is " + size_text(xcount, ycount) + ": no cells");
  }
  if (grid_confirmed) grid_confirmed();
  // Grids take rows first: ycount, then xcount.
  fields::Grid VAL(ycount, xcount);
  fields::Grid SUM(ycount, xcount);  // all zero

  // When no frames are allowed, no value is read and the all-zero SUM is returned.
  if (clock.frame_limit() <= 0) return SUM;
  std::int32_t frame_counter = 0;
  for (;;) {
    bool month_start = false;
    const calendar::FrameTime time = clock.stamp(month_start);
    if (month_start) {
      output::write_free_form(console,
                              {clock.start_day_number(), time.day_number, time.year, time.month, time.day, time.hour});
    }
    ++frame_counter;

    read_values(reader, VAL, frame_counter);
    handler.frame_body(VAL, SUM, frame_counter, time);

    std::int32_t next_xcount = xcount;
    std::int32_t next_ycount = ycount;
    // Read into copies, so that a size mismatch can still quote frame 1's counts.
    const ReadStatus next = read_header(reader, next_xcount, next_ycount);
    // The end of the dump is the normal end only between frames; a header begun is a dump cut short.
    if (next == ReadStatus::end_of_file && reader.items_read() > 0) throw header_cut_short(reader, frame_counter + 1);
    if (next == ReadStatus::syntax) {
      throw Error(source.name(), reader.record_number(),
                  "the header of frame " + std::to_string(frame_counter + 1) + " is not two integers: found '" +
                      reader.bad_value() + "'");
    }
    if (next == ReadStatus::ok && (next_xcount != xcount || next_ycount != ycount)) {
      throw Error(source.name(), reader.record_number(),
                  "frame " + std::to_string(frame_counter + 1) + " is " + size_text(next_xcount, next_ycount) +
                      " but frame 1 is " + size_text(xcount, ycount));
    }
    // Called for every frame, the last one included, after the following header has been checked
    // and before the decision to stop.
    handler.probe(VAL, SUM, time);
    if (next != ReadStatus::ok) return SUM;  // the end of the dump after its last frame
    // Stops on the clock even when the dump holds further frames; those are left unread.
    if (!clock.advance()) return SUM;        // the year's frames are used up
  }
}

}  // namespace quillmere::ingest
