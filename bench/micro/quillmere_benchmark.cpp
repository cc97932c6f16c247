// The hot pieces of a conversion, each against its reference, over one 1-degree global
// grid (65160 values): free-form number parsing (and its record loop on each vector unit),
// F8.3 / F8.2 / F8.0 fields, probe values and node-list reals.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/vector_unit.h"
#include "output/formatters.h"
#include "sample_grids.h"
#include "text/free_form_reader.h"
#include "text/plain_real.h"
#include "text/plain_reals.h"
#include "text/record_source.h"

namespace {

using namespace quillmere;

using bench_grids::dry_regions_grid;
using bench_grids::kCells;
using bench_grids::kelvin_grid;
using bench_grids::precipitation_grid;

// The grid as dump records: "%g" of each value, one to a line.
std::string dump_text(const std::vector<float>& values) {
  std::string text;
  char buffer[32];
  for (const float v : values) {
    text.append(buffer, std::to_chars(buffer, buffer + 32, v, std::chars_format::general, 6).ptr);
    text += '\n';
  }
  return text;
}

const std::string& dump(int kind) {
  static const std::string texts[] = {dump_text(kelvin_grid()), dump_text(precipitation_grid()),
                                      dump_text(dry_regions_grid())};
  return texts[kind];
}

void count(benchmark::State& state, std::size_t items, std::size_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// --- Parsing. Argument: 0 temperature dump, 1 precipitation dump (its dry points scattered),
// 2 precipitation dump of dry regions (half its records 0, in runs).

// The fast path on its own, record after record.
void BM_ScanPlainReal(benchmark::State& state) {
  const std::string& text = dump(static_cast<int>(state.range(0)));
  std::vector<float> values(kCells);
  for (auto _ : state) {
    const char* p = text.data();
    for (float& v : values) {
      const char* next = text::scan_plain_real(p, v);
      if (next == nullptr) {  // the odd record: the reference
        const char* end = p;
        while (*end != '\n') ++end;
        std::from_chars(p, end, v);
        next = end + 1;
      }
      p = next;
    }
    benchmark::DoNotOptimize(values.data());
  }
  count(state, kCells, text.size());
}

// The reference conversion: std::from_chars on every record.
void BM_FromChars(benchmark::State& state) {
  const std::string& text = dump(static_cast<int>(state.range(0)));
  std::vector<float> values(kCells);
  for (auto _ : state) {
    const char* p = text.data();
    for (float& v : values) {
      const char* end = p;
      while (*end != '\n') ++end;
      std::from_chars(p, end, v);
      p = end + 1;
    }
    benchmark::DoNotOptimize(values.data());
  }
  count(state, kCells, text.size());
}

// A whole frame through the reader, as the dump reader reads it.
void BM_ReadEach(benchmark::State& state) {
  const std::string& text = dump(static_cast<int>(state.range(0)));
  std::vector<float> values(kCells);
  for (auto _ : state) {
    text::RecordSource source = text::RecordSource::from_text("temp.txt", text);
    text::FreeFormReader reader(source);
    std::size_t done = 0;
    benchmark::DoNotOptimize(reader.read_each(values, done));
    benchmark::DoNotOptimize(values.data());
  }
  count(state, kCells, text.size());
}

// The record loop alone, of each vector unit the processor has (first argument: 0 portable,
// 1 AVX2, 2 AVX-512), over the whole frame: the records it leaves (exponents) are stepped over
// as the reader would.
void BM_PlainRealsLoop(benchmark::State& state) {
  const auto unit = static_cast<VectorUnit>(state.range(0));
  const text::detail::PlainRealsLoop loop = text::detail::plain_reals_loop(unit);
  const std::string padded = dump(static_cast<int>(state.range(1))) + std::string(text::RecordSource::kReadAhead, '\n');
  const char* const limit = padded.data() + padded.size() - text::RecordSource::kReadAhead;
  std::vector<float> values(kCells);
  for (auto _ : state) {
    const char* p = padded.data();
    std::size_t i = 0;
    while (i < values.size()) {
      p = loop(p, limit, values, i);
      if (i == values.size()) break;
      const char* end = p;
      while (*end != '\n') ++end;
      std::from_chars(p, end, values[i++]);
      p = end + 1;
    }
    benchmark::DoNotOptimize(values.data());
  }
  count(state, kCells, padded.size() - text::RecordSource::kReadAhead);
}

// The same frame one read(float&) per record: the reading before the fast path.
void BM_ReadPerRecord(benchmark::State& state) {
  const std::string& text = dump(static_cast<int>(state.range(0)));
  std::vector<float> values(kCells);
  for (auto _ : state) {
    text::RecordSource source = text::RecordSource::from_text("temp.txt", text);
    text::FreeFormReader reader(source);
    for (float& v : values) benchmark::DoNotOptimize(reader.read(v));
    benchmark::DoNotOptimize(values.data());
  }
  count(state, kCells, text.size());
}

// --- Fields. Argument: decimals, 3 (precipitation, F8.3), 2 (temperature, F8.2), 0 (totals, F8.0).

const std::vector<float>& field_values(int decimals) {
  static const std::vector<float> celsius = [] {
    std::vector<float> v = kelvin_grid();
    for (float& x : v) x = x + -273.15f;
    return v;
  }();
  static const std::vector<float> millimetres = [] {
    std::vector<float> v = precipitation_grid();
    for (float& x : v) x = x >= 999.0f ? -1.0f : x;
    return v;
  }();
  static const std::vector<float> totals = [] {
    std::vector<float> v = precipitation_grid();
    for (float& x : v) x = x >= 999.0f ? -1460.0f : x * 1460.0f;
    return v;
  }();
  return decimals == 2 ? celsius : decimals == 0 ? totals : millimetres;
}

void BM_Decimal8Row(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  const std::vector<float>& values = field_values(decimals);
  std::vector<char> text(values.size() * 8);
  for (auto _ : state) {
    benchmark::DoNotOptimize(output::put_decimal8_row(text.data(), decimals, values.data(), values.size()));
    benchmark::ClobberMemory();
  }
  count(state, values.size(), text.size());
}

// The reference: put_decimal field by field.
void BM_PutDecimal(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  const std::vector<float>& values = field_values(decimals);
  std::vector<char> text(values.size() * 8);
  for (auto _ : state) {
    char* out = text.data();
    for (const float v : values) out = output::put_decimal(out, 8, decimals, v);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  count(state, values.size(), text.size());
}

// --- Probe values (12 columns, 3 significant digits) and node-list reals (15 columns).

void BM_ProbeValue(benchmark::State& state) {
  const std::vector<float>& values = field_values(2);
  std::vector<char> text(values.size() * output::kProbeWidth);
  for (auto _ : state) {
    char* out = text.data();
    for (const float v : values) out = output::put_probe_value(out, v);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  count(state, values.size(), text.size());
}

void BM_FreeFormReal(benchmark::State& state) {
  // Cell centres of a 1-degree grid, as the node list writes them.
  std::vector<float> values(kCells);
  for (std::size_t i = 0; i < kCells; ++i)
    values[i] = i % 2 ? 0.5f + static_cast<float>(i % 360) : 89.5f - static_cast<float>(i / 360);
  std::vector<char> text(values.size() * output::kFreeFormRealWidth);
  for (auto _ : state) {
    char* out = text.data();
    for (const float v : values) out = output::put_free_form_real(out, v);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  count(state, values.size(), text.size());
}

BENCHMARK(BM_ScanPlainReal)->ArgName("pcp")->DenseRange(0, 2);
BENCHMARK(BM_FromChars)->ArgName("pcp")->DenseRange(0, 2);
BENCHMARK(BM_ReadEach)->ArgName("pcp")->DenseRange(0, 2);
// The units this processor has, each over the three dumps.
void loop_arguments(benchmark::internal::Benchmark* b) {
  for (const VectorUnit unit : kVectorUnits) {
    if (!processor_has(unit)) continue;
    for (int kind = 0; kind <= 2; ++kind) b->Args({static_cast<int>(unit), kind});
  }
}

BENCHMARK(BM_PlainRealsLoop)->ArgNames({"unit", "pcp"})->Apply(loop_arguments);
BENCHMARK(BM_ReadPerRecord)->ArgName("pcp")->DenseRange(0, 2);
BENCHMARK(BM_Decimal8Row)->ArgName("decimals")->Arg(3)->Arg(2)->Arg(0);
BENCHMARK(BM_PutDecimal)->ArgName("decimals")->Arg(3)->Arg(2)->Arg(0);
BENCHMARK(BM_ProbeValue);
BENCHMARK(BM_FreeFormReal);

}  // namespace

BENCHMARK_MAIN();
