// The speed of the decoding library alone, the bench's reference for wgrib: ecCodes decodes
// every message into doubles, as wgrib does, and nothing is written. A dump cannot be faster
// than this on one core; the bench quotes wgrib and quillmere as multiples of it.
//
//   decode_only FILE.grb
#include <eccodes.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decode_only FILE.grb\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::perror("decode_only");
    return 1;
  }
  std::vector<double> values;
  double checksum = 0;  // keeps the decoding from being optimised away
  long messages = 0;
  int err = 0;
  while (codes_handle* h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err)) {
    codes_set_double(h, "missingValue", 9.999e20);
    std::size_t size = 0;
    codes_get_size(h, "values", &size);
    values.resize(size);
    codes_get_double_array(h, "values", values.data(), &size);
    checksum += values[size / 2];
    ++messages;
    codes_handle_delete(h);
  }
  std::fclose(in);
  if (err != 0) {
    std::fprintf(stderr, "decode_only: %s\n", codes_get_error_message(err));
    return 1;
  }
  std::printf("%ld messages, checksum %g\n", messages, checksum);
  return 0;
}
