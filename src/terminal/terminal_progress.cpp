#include "terminal/terminal_progress.h"

#include <unistd.h>

#include <chrono>

namespace quillmere::terminal {
namespace {
constexpr double kRedrawSeconds = 0.25;
}

TerminalProgress::TerminalProgress(int fd, bool enabled, Clock clock)
    : fd_(fd), enabled_(enabled), clock_(std::move(clock)), start_(clock_()), last_draw_(start_) {}

double TerminalProgress::steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool TerminalProgress::due() {
  if (!enabled_) return false;
  const double now = clock_();
  if (now - last_draw_ < kRedrawSeconds) return false;
  last_draw_ = now;
  return true;
}

void TerminalProgress::show(const std::string& text) {
  const std::string bytes = "\r" + text + "\x1b[K\r";
  (void)!::write(fd_, bytes.data(), bytes.size());
  shown_ = true;
}

void TerminalProgress::clear() {
  if (!shown_) return;
  (void)!::write(fd_, "\r\x1b[K", 4);
  shown_ = false;
}

std::string minutes_seconds(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  std::string text = std::to_string(whole / 60) + ":";
  if (whole % 60 < 10) text += "0";
  return text + std::to_string(whole % 60);
}

std::string values_per_second_text(double values_per_second) {
  const auto tenths = static_cast<long long>(values_per_second / 1e5 + 0.5);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " M values/s";
}

}  // namespace quillmere::terminal
