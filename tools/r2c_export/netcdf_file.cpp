/*
 * Owns one NetCDF dataset id as a move-only object. create makes the file in the classic 64-bit
 * offset format over any file at the path, and every library call passes through check, which
 * throws quillmere::Error naming `shown_`. Callers define dimensions, variables and attributes,
 * call end_definitions, then put values and close. close and the move constructor set id_ to -1
 * and the destructor aborts any id still held, so a throw midway never leaves the dataset open.
 */
#include "r2c_export/netcdf_file.h"

#include <netcdf.h>

#include <utility>

#include "base/error.h"

namespace r2c_export {

NetcdfFile NetcdfFile::create(const std::string& path, const std::string& shown) {
  int id = -1;
  const int status = nc_create(path.c_str(), NC_CLOBBER | NC_64BIT_OFFSET, &id);
  if (status != NC_NOERR) {
    // The id is not yet owned by a NetcdfFile here, so there is nothing to abort.
    throw quillmere::Error(shown, 0, std::string("cannot make the NetCDF file: ") + nc_strerror(status));
  }
  NetcdfFile file(id, shown);
  // Every value is written, fill values in missing cells included: no need to fill first.
  int old_mode = 0;
  // A throw here runs the destructor of `file`, which aborts the new dataset.
  file.check(nc_set_fill(id, NC_NOFILL, &old_mode), "setting the fill mode");
  return file;
}

NetcdfFile::NetcdfFile(NetcdfFile&& other) noexcept
    : id_(std::exchange(other.id_, -1)), shown_(std::move(other.shown_)) {}

NetcdfFile::~NetcdfFile() {
  // id_ is -1 after close or a move: nothing to abandon.
  if (id_ >= 0) nc_abort(id_);
}

void NetcdfFile::check(int status, const std::string& what) const {
  if (status != NC_NOERR) throw quillmere::Error(shown_, 0, "NetCDF: " + what + ": " + nc_strerror(status));
}

int NetcdfFile::dimension(const std::string& name, std::size_t length) {
  int dimension = -1;
  check(nc_def_dim(id_, name.c_str(), length == 0 ? NC_UNLIMITED : length, &dimension),
        "defining the dimension " + name);
  return dimension;
}

int NetcdfFile::define(const std::string& name, int type, const std::vector<int>& dimensions) {
  int variable = -1;
  // An empty dimension list defines a scalar, as for crs.
  check(nc_def_var(id_, name.c_str(), type, static_cast<int>(dimensions.size()), dimensions.data(), &variable),
        "defining the variable " + name);
  return variable;
}

int NetcdfFile::float_variable(const std::string& name, const std::vector<int>& dimensions) {
  return define(name, NC_FLOAT, dimensions);
}

int NetcdfFile::double_variable(const std::string& name, const std::vector<int>& dimensions) {
  return define(name, NC_DOUBLE, dimensions);
}

int NetcdfFile::int_variable(const std::string& name, const std::vector<int>& dimensions) {
  return define(name, NC_INT, dimensions);
}

void NetcdfFile::text_attribute(int variable, const std::string& name, std::string_view value) {
  // kGlobal selects the file's attributes; the text is written by its size, with no terminating
  // null.
  check(nc_put_att_text(id_, variable == kGlobal ? NC_GLOBAL : variable, name.c_str(), value.size(), value.data()),
        "writing the attribute " + name);
}

void NetcdfFile::double_attribute(int variable, const std::string& name, double value) {
  check(nc_put_att_double(id_, variable == kGlobal ? NC_GLOBAL : variable, name.c_str(), NC_DOUBLE, 1, &value),
        "writing the attribute " + name);
}

void NetcdfFile::float_attribute(int variable, const std::string& name, float value) {
  check(nc_put_att_float(id_, variable == kGlobal ? NC_GLOBAL : variable, name.c_str(), NC_FLOAT, 1, &value),
        "writing the attribute " + name);
}

void NetcdfFile::end_definitions() { check(nc_enddef(id_), "ending the definitions"); }

void NetcdfFile::put(int variable, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
                     const float* values) {
  // `start` and `count` need one entry per dimension of the variable, and `values` must hold the
  // product of the counts.
  check(nc_put_vara_float(id_, variable, start.data(), count.data(), values), "writing values");
}

void NetcdfFile::put(int variable, const std::vector<std::size_t>& start, const std::vector<std::size_t>& count,
                     const double* values) {
  check(nc_put_vara_double(id_, variable, start.data(), count.data(), values), "writing values");
}

void NetcdfFile::put(int variable, int value) { check(nc_put_var_int(id_, variable, &value), "writing values"); }

void NetcdfFile::close() {
  // id_ becomes -1 before the status is checked, so a failed close throws without the destructor
  // aborting that id afterwards.
  const int status = nc_close(std::exchange(id_, -1));
  check(status, "closing the file");
}

}  // namespace r2c_export
