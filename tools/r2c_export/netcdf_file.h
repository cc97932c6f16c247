#pragma once
// A NetCDF file being written, through the NetCDF C library, every call checked: a failure throws
// quillmere::Error naming the file and what was being written. The format is the classic one with
// 64-bit offsets, which every reader of NetCDF takes (GDAL and QGIS, CDO, the NetCDF-4 libraries)
// and which the library writes with plain reads and writes of its own file, taking no lock on it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace r2c_export {

class NetcdfFile {
 public:
  // Makes `path` anew (over any file there); errors name `shown`, the file the user asked for.
  static NetcdfFile create(const std::string& path, const std::string& shown);

  NetcdfFile(NetcdfFile&& other) noexcept;
  NetcdfFile& operator=(NetcdfFile&&) = delete;
  // A file not closed is abandoned, its writing failed: closed without a word.
  ~NetcdfFile();

  // Definitions, before end_definitions(). A length of 0 makes the unlimited dimension.
  int dimension(const std::string& name, std::size_t length);
  int float_variable(const std::string& name, const std::vector<int>& dimensions);
  int double_variable(const std::string& name, const std::vector<int>& dimensions);
  int int_variable(const std::string& name, const std::vector<int>& dimensions);
  // Attributes of a variable, or of the file with kGlobal.
  static constexpr int kGlobal = -1;
  void text_attribute(int variable, const std::string& name, std::string_view value);
  void double_attribute(int variable, const std::string& name, double value);
  void float_attribute(int variable, const std::string& name, float value);
  void end_definitions();

  // Values of a variable: the block at `start` of `count` along each dimension.
  void put(int variable, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
           const float* values);
  void put(int variable, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
           const double* values);
  void put(int variable, int value);  // a scalar

  // Writes what the library holds and closes the file.
  void close();

 private:
  NetcdfFile(int id, std::string shown) : id_(id), shown_(std::move(shown)) {}
  int define(const std::string& name, int type, const std::vector<int>& dimensions);
  void check(int status, const std::string& what) const;

  int id_ = -1;
  std::string shown_;
};

}  // namespace r2c_export
