#pragma once
// Reading a GRIB message's keys with ecCodes, for the tools that read GRIB files themselves:
// a key the message lacks gives a fallback instead of an error, since the callers say what is
// missing in their own words.

#include <eccodes.h>

#include <string>

namespace quillmere::grib {

long get_long(codes_handle* h, const char* key, long fallback = 0);
double get_double(codes_handle* h, const char* key, double fallback = 0.0);
// "unknown" when the key has no value.
std::string get_string(codes_handle* h, const char* key);

// Octet 1 of a GRIB1 message's product definition section (octet n is at [n - 1]), or nullptr
// when the message is too short to hold its first `octets` octets.
const unsigned char* product_definition(codes_handle* h, std::size_t octets);

}  // namespace quillmere::grib
