/*
 * Fixed-length text helpers, a file name table that keeps only its filled entries, and the run
 * clock taken from the local time.
 */
#include "run/run_context.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace quillmere::run {

std::string padded(std::string_view text, std::size_t length) {
  // Cuts to `length` first and then pads with blanks, so the result is always exactly `length`
  // characters.
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

std::string_view trim_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

void FileNameTable::set(int entry, std::string_view name) {
  // A linear search is enough because only the few entries set are held; setting an entry again
  // replaces its text.
  auto it = std::find_if(entries_.begin(), entries_.end(), [entry](const auto& e) { return e.first == entry; });
  if (it == entries_.end()) {
    entries_.emplace_back(entry, padded(name, kLength));
  } else {
    it->second = padded(name, kLength);
  }
}

std::string FileNameTable::get(int entry) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [entry](const auto& e) { return e.first == entry; });
  return it == entries_.end() ? std::string(kLength, ' ') : it->second;
}

Clock read_clock() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  char day[64];
  char time[64];
  // The year is taken modulo 10000 to stay within four digits. The milliseconds come from tv_usec:
  // 123456 µs gives .123.
  std::snprintf(day, sizeof day, "%04d%02d%02d", (local.tm_year + 1900) % 10000, local.tm_mon + 1, local.tm_mday);
  std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_usec / 1000));
  return {day, time};
}

}  // namespace quillmere::run
