// How fast wgrib formats value lines: the fast path against the std::to_chars
// reference, over one 1-degree global field (65160 values) of each kind of
// data the dump tool meets.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/settings.h"
#include "base/vector_unit.h"
#include "sample_grids.h"
#include "wgrib/value_text.h"

namespace {

using bench_grids::Noise;
constexpr std::size_t field_size = bench_grids::kCells;

// Bit patterns from the whole float range, NaNs left out.
std::vector<float> any_floats() {
  Noise noise;
  std::vector<float> values;
  values.reserve(field_size);
  while (values.size() < field_size) {
    const auto bits = static_cast<std::uint32_t>(noise.next() * 0x1p32);
    if (const float value = std::bit_cast<float>(bits); !std::isnan(value)) {
      values.push_back(value);
    }
  }
  return values;
}

using Formatter = char* (*)(char*, float) noexcept;

void format_field(benchmark::State& state, const std::vector<float>& values, Formatter format) {
  std::vector<char> text(values.size() * wgrib::max_value_line);
  std::size_t bytes = 0;
  for (auto _ : state) {
    char* out = text.data();
    for (const float value : values) {
      out = format(out, value);
    }
    bytes = static_cast<std::size_t>(out - text.data());
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

const std::vector<float>& data(int kind) {
  static const std::vector<float> sets[] = {bench_grids::kelvin_grid(), bench_grids::precipitation_grid(),
                                            any_floats()};
  return sets[kind];
}

// One line at a time, each written where the previous one ended.
void BM_FastPath(benchmark::State& state) {
  format_field(state, data(static_cast<int>(state.range(0))), &wgrib::append_value_line);
}

// The way the dump formats a field: blocks of lines at once.
void BM_Field(benchmark::State& state) {
  const std::vector<float>& values = data(static_cast<int>(state.range(0)));
  std::vector<char> text(values.size() * wgrib::max_value_line);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = static_cast<std::size_t>(wgrib::append_value_lines(text.data(), values) - text.data());
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Reference(benchmark::State& state) {
  format_field(state, data(static_cast<int>(state.range(0))), &wgrib::append_value_line_reference);
}

// Argument: 0 temperatures, 1 precipitation, 2 any float.
BENCHMARK(BM_Field)->ArgName("data")->DenseRange(0, 2);
BENCHMARK(BM_FastPath)->ArgName("data")->DenseRange(0, 2);
BENCHMARK(BM_Reference)->ArgName("data")->DenseRange(0, 2);

}  // namespace

// As wgrib does, the unit comes from the vector-unit switches of the environment, so that
// bench/run.sh measures each unit with QUILLMERE_NO_AVX512 or QUILLMERE_PORTABLE set.
int main(int argc, char** argv) {
  quillmere::select_vector_unit(quillmere::read_vector_switches(quillmere::process_environment));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
