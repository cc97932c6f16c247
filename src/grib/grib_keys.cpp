/*
 * Wraps ecCodes' getters so that any failed call, whether the key is missing or has the wrong
 * type, returns the caller's fallback or "unknown".
 */
#include "grib/grib_keys.h"

namespace quillmere::grib {

long get_long(codes_handle* h, const char* key, long fallback) {
  long value = fallback;
  return codes_get_long(h, key, &value) == CODES_SUCCESS ? value : fallback;
}

double get_double(codes_handle* h, const char* key, double fallback) {
  double value = fallback;
  return codes_get_double(h, key, &value) == CODES_SUCCESS ? value : fallback;
}

std::string get_string(codes_handle* h, const char* key) {
  char text[256] = {};
  std::size_t length = sizeof text;
  return codes_get_string(h, key, text, &length) == CODES_SUCCESS ? std::string(text) : std::string("unknown");
}

const unsigned char* product_definition(codes_handle* h, std::size_t octets) {
  const void* bytes = nullptr;
  std::size_t size = 0;
  // Section 0 takes 8 bytes; the product definition section follows.
  constexpr std::size_t kSection0 = 8;
  // The pointer is into ecCodes' own buffer for the message and lasts as long as the handle; the
  // size check lets callers index up to octets - 1.
  if (codes_get_message(h, &bytes, &size) != CODES_SUCCESS || size < kSection0 + octets) return nullptr;
  return static_cast<const unsigned char*>(bytes) + kSection0;
}

}  // namespace quillmere::grib
