// The classic way to dump a GRIB file as text, the bench's peer for our wgrib: ecCodes
// decodes each message into doubles and every value is printed by its own printf("%g\n")
// call, as a float, with the same "Ni Nj" header line and 9.999e+20 for missing points.
//
//   printf_dump FILE.grb OUT.txt
#include <eccodes.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: printf_dump FILE.grb OUT.txt\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "rb");
  FILE* out = std::fopen(argv[2], "w");
  if (in == nullptr || out == nullptr) {
    std::perror("printf_dump");
    return 1;
  }
  std::vector<double> values;
  int err = 0;
  while (codes_handle* h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err)) {
    long ni = 0, nj = 0;
    codes_get_long(h, "Ni", &ni);
    codes_get_long(h, "Nj", &nj);
    codes_set_double(h, "missingValue", 9.999e20);
    std::size_t size = 0;
    codes_get_size(h, "values", &size);
    values.resize(size);
    codes_get_double_array(h, "values", values.data(), &size);
    std::fprintf(out, "%ld %ld\n", ni, nj);
    for (std::size_t i = 0; i < size; ++i)
      std::fprintf(out, "%g\n", static_cast<double>(static_cast<float>(values[i])));
    codes_handle_delete(h);
  }
  if (err != 0 || std::fclose(out) != 0) {
    std::fprintf(stderr, "printf_dump: %s\n", err != 0 ? codes_get_error_message(err) : "write failed");
    return 1;
  }
  std::fclose(in);
  return 0;
}
