/*
 * Generates reproducible synthetic fields in which all randomness comes from one hash. The
 * options' seed is mixed once, and each frame's seed is mixed again from the frame index, so a
 * frame's values depend only on the options and that index, and frames can be made in any order.
 * The constructor precomputes the latitude and longitude of each row and column and the fixed set
 * of masked points. fill dispatches to the precipitation or temperature generator and then
 * overwrites the masked points with sample_missing.
 */
#include "make_sample_grib/sample_fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace make_sample_grib {
namespace {

// splitmix64: a well-mixed, portable hash; std:: distributions are not
// reproducible across standard libraries, so all randomness comes from here.
std::uint64_t mix(std::uint64_t x) noexcept {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Uniform in [0, 1) from a hash.
double unit(std::uint64_t x) noexcept { return static_cast<double>(mix(x) >> 11) * 0x1.0p-53; }

// Hashes successive counter values. The order of the next() calls in the fill functions decides
// every value, so reordering them changes every file.
class Stream {
 public:
  explicit Stream(std::uint64_t seed) : state_(seed) {}
  double next() noexcept { return unit(state_++); }

 private:
  std::uint64_t state_;
};

constexpr double degrees = std::numbers::pi / 180.0;

}  // namespace

FieldGenerator::FieldGenerator(const SampleOptions& options)
    : variable_(options.variable), ni_(options.ni), nj_(options.nj), seed_(mix(options.seed)) {
  latitudes_.resize(static_cast<std::size_t>(nj_));
  for (long j = 0; j < nj_; ++j) {
    // Row 0 is at 90 and row nj - 1 at -90; nj is at least 2, so the divisor is never zero. With
    // nj = 181 the rows are 1 degree apart.
    latitudes_[static_cast<std::size_t>(j)] = 90.0 - 180.0 * static_cast<double>(j) / static_cast<double>(nj_ - 1);
  }
  longitudes_.resize(static_cast<std::size_t>(ni_));
  for (long i = 0; i < ni_; ++i) {
    // Divides by ni, not ni - 1, so 360 degrees is never reached: with ni = 360 the columns run
    // from 0 to 359.
    longitudes_[static_cast<std::size_t>(i)] = 360.0 * static_cast<double>(i) / static_cast<double>(ni_);
  }
  const long every = effective_missing_every(options);
  if (every > 0) {
    const auto points = static_cast<std::uint64_t>(ni_ * nj_);
    for (std::uint64_t p = 0; p < points; ++p) {
      // Each point is masked independently with a chance of about 1 in every. The test depends
      // only on the seed and the point, so the same points are masked in every frame.
      if (mix(seed_ ^ (p * 0xD1B54A32D192ED03ULL)) % static_cast<std::uint64_t>(every) == 0) {
        masked_.push_back(static_cast<std::uint32_t>(p));
      }
    }
  }
  // has_missing_ stays false when every is 0 or when no point happens to be picked.
  has_missing_ = !masked_.empty();
}

void FieldGenerator::fill(long frame, const FrameTime& time, std::vector<double>& values) const {
  // Starting from zeros matters: the showers add onto the field, and the rest stays dry.
  values.assign(static_cast<std::size_t>(ni_ * nj_), 0.0);
  // A negative frame wraps when cast to uint64 but still gets its own seed.
  const std::uint64_t frame_seed = mix(seed_ + static_cast<std::uint64_t>(frame) * 0x2545F491ULL);
  if (variable_ == Variable::precipitation) {
    fill_precipitation(frame_seed, values);
  } else {
    fill_temperature(frame_seed, time, values);
  }
  for (const std::uint32_t p : masked_) {
    values[p] = sample_missing;
  }
}

void FieldGenerator::fill_precipitation(std::uint64_t frame_seed, std::vector<double>& values) const {
  // Showers: round cells of rain, heaviest in the middle, scattered mostly
  // over the tropics and mid-latitudes; the rest of the globe stays dry.
  Stream random(frame_seed);
  const double scale = static_cast<double>(ni_) / 360.0;  // grid points per degree
  // Point count relative to a 360 x 181 grid. On that grid there are 25 to 50 showers, and the
  // number grows with the grid.
  const double area = static_cast<double>(ni_ * nj_) / 65160.0;
  const long showers = std::max(1L, std::lround((25.0 + 25.0 * random.next()) * area));
  for (long s = 0; s < showers; ++s) {
    // asin(2u - 1) spreads the centres evenly by area. The factor 0.8 keeps them within about 72
    // degrees of the equator.
    const double lat = std::asin(2.0 * random.next() - 1.0) / degrees * 0.8;
    const double lon = 360.0 * random.next();
    // A radius of 2 to 8 degrees, converted to grid points and never below one point.
    const double radius = std::max(1.0, (2.0 + 6.0 * random.next()) * scale);
    const double u = random.next();
    // Cubing u makes most showers light: peaks run from 0.2 to 40.2 mm.
    const double peak = 0.2 + 40.0 * u * u * u;
    const long cj = std::lround((90.0 - lat) * static_cast<double>(nj_ - 1) / 180.0);
    // ci can equal ni when lon is close to 360; the wrap below handles that.
    const long ci = std::lround(lon / 360.0 * static_cast<double>(ni_));
    const long reach = static_cast<long>(radius);
    for (long dj = -reach; dj <= reach; ++dj) {
      const long j = cj + dj;
      if (j < 0 || j >= nj_) {
        continue;
      }
      for (long di = -reach; di <= reach; ++di) {
        const double d2 = static_cast<double>(di * di + dj * dj) / (radius * radius);
        // Only points inside the circle get rain, and peak * (1 - d2) falls to 0 at its edge.
        if (d2 >= 1.0) {
          continue;
        }
        // Columns wrap across 0°E, including negative ones. Rows do not wrap; rows off the grid
        // are skipped above.
        const long i = ((ci + di) % ni_ + ni_) % ni_;
        values[static_cast<std::size_t>(j * ni_ + i)] += peak * (1.0 - d2);
      }
    }
  }
}

void FieldGenerator::fill_temperature(std::uint64_t frame_seed, const FrameTime& time,
                                      std::vector<double>& values) const {
  Stream random(frame_seed);
  // Season: coldest around mid-January in the north, mid-July in the south.
  const double season = std::cos(2.0 * std::numbers::pi * (time.day_of_year - 15) / 365.25);
  // Travelling weather: one planetary wave with a random phase per frame.
  const double wave_phase = 2.0 * std::numbers::pi * random.next();
  // A wave number of 3, 4 or 5.
  const double wave_number = 3.0 + std::floor(3.0 * random.next());

  // The daily cycle and the wave depend only on the column, so they are computed once per column
  // rather than once per point.
  std::vector<double> daily_cos(static_cast<std::size_t>(ni_));
  std::vector<double> wave(static_cast<std::size_t>(ni_));
  for (long i = 0; i < ni_; ++i) {
    const double lon = longitudes_[static_cast<std::size_t>(i)];
    // local_hour may pass 24; the cosine is periodic, so that is harmless.
    const double local_hour = time.hour + lon / 15.0;  // warmest at 14h local time
    daily_cos[static_cast<std::size_t>(i)] = std::cos(2.0 * std::numbers::pi * (local_hour - 14.0) / 24.0);
    wave[static_cast<std::size_t>(i)] = std::sin(wave_number * lon * degrees + wave_phase);
  }
  // The noise has its own seed, so it does not depend on how many values the stream has drawn.
  const std::uint64_t noise_seed = mix(frame_seed ^ 0xA24BAED4963EE407ULL);
  for (long j = 0; j < nj_; ++j) {
    const double lat = latitudes_[static_cast<std::size_t>(j)];
    const double polar = std::abs(lat) / 90.0;
    // 300 K at the equator, falling to 258 K at the poles.
    const double base = 300.0 - 42.0 * std::pow(polar, 1.5);
    // The sign flips between hemispheres. On day 15 season is 1, so the north is 14 * polar colder
    // and the south that much warmer.
    const double seasonal = -14.0 * polar * season * (lat >= 0.0 ? 1.0 : -1.0);
    const double daily = 6.0 * std::cos(lat * degrees);
    // sin² of twice the latitude: zero at the equator and the poles, up to 4 K at 45 degrees.
    const double wave_amplitude = 4.0 * std::sin(2.0 * lat * degrees) * std::sin(2.0 * lat * degrees);
    double* row = values.data() + j * ni_;
    for (long i = 0; i < ni_; ++i) {
      // Noise of plus or minus 1.5 K, different at each point.
      const double noise = 3.0 * unit(noise_seed + static_cast<std::uint64_t>(j * ni_ + i)) - 1.5;
      const double t = base + seasonal + daily * daily_cos[static_cast<std::size_t>(i)] +
                       wave_amplitude * wave[static_cast<std::size_t>(i)] + noise;
      row[i] = std::clamp(t, 230.0, 320.0);
    }
  }
}

}  // namespace make_sample_grib
