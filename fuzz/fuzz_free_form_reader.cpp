// The free-form reader on arbitrary records: reads run in the patterns the program uses
// (configuration items, frame headers, one real per record) and the fast path for a real
// must agree bit for bit with the complete rules on the same record.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "base/error.h"
#include "text/free_form_reader.h"
#include "text/record_source.h"

using quillmere::text::FreeFormReader;
using quillmere::text::ReadItem;
using quillmere::text::ReadStatus;
using quillmere::text::RecordSource;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    // Configuration-like reads: every item kind, then a two-integer header.
    RecordSource source = RecordSource::from_text("quillmere.cfg", text);
    FreeFormReader reader(source);
    float real = 0.0f;
    std::int32_t integer = 0;
    std::string text16(16, ' ');  // as the configuration holds them before reading
    std::string text2(2, ' ');
    for (int round = 0; round < 64; ++round) {
      ReadStatus status = ReadStatus::ok;
      switch (round % 5) {
        case 0: status = reader.read(real); break;
        case 1: status = reader.read(integer); break;
        case 2: {
          const ReadItem item = ReadItem::of(text16, 16);
          status = reader.read(std::span<const ReadItem>(&item, 1));
          if (text16.size() != 16) __builtin_trap();
          break;
        }
        case 3: {
          const ReadItem item = ReadItem::of(text2, 2);
          status = reader.read(std::span<const ReadItem>(&item, 1));
          if (text2.size() != 2) __builtin_trap();
          break;
        }
        case 4: {
          std::int32_t x = 0;
          std::int32_t y = 0;
          const ReadItem items[] = {ReadItem::of(x), ReadItem::of(y)};
          status = reader.read(items);
          break;
        }
      }
      if (status == ReadStatus::end_of_file) break;
    }

    // Dump-like reads: the fast path and the complete rules see the same records.
    RecordSource fast_source = RecordSource::from_text("temp.txt", text);
    RecordSource full_source = RecordSource::from_text("temp.txt", text);
    FreeFormReader fast(fast_source);
    FreeFormReader full(full_source);
    for (;;) {
      float a = 1.5f;
      float b = 1.5f;
      const ReadStatus sa = fast.read(a);
      const ReadItem item = ReadItem::of(b);
      const ReadStatus sb = full.read(std::span<const ReadItem>(&item, 1));
      if (sa != sb || std::memcmp(&a, &b, sizeof a) != 0 || fast.record_number() != full.record_number()) {
        __builtin_trap();
      }
      if (sa == ReadStatus::end_of_file) break;
    }

    // Whole frames at a time (the in-place scan of plain numbers) against one read a record.
    RecordSource frame_source = RecordSource::from_text("temp.txt", text);
    RecordSource single_source = RecordSource::from_text("temp.txt", text);
    FreeFormReader frames(frame_source);
    FreeFormReader singles(single_source);
    float frame[7] = {};
    for (;;) {
      float before[std::size(frame)];  // a null value leaves the cell as it was
      std::memcpy(before, frame, sizeof frame);
      std::size_t done = 0;
      const ReadStatus sf = frames.read_each(frame, done);
      ReadStatus ss = ReadStatus::ok;
      std::size_t k = 0;
      for (; k < std::size(frame); ++k) {
        float v = before[k];
        const ReadItem item = ReadItem::of(v);
        ss = singles.read(std::span<const ReadItem>(&item, 1));
        if (ss != ReadStatus::ok) break;
        if (std::memcmp(&v, &frame[k], sizeof v) != 0) __builtin_trap();
      }
      if (sf != ss || done != k || frames.record_number() != singles.record_number()) __builtin_trap();
      if (sf != ReadStatus::ok) break;
    }
  } catch (const quillmere::Error&) {
    // Over-long records are refused with an error: a clean outcome.
  }
  return 0;
}
