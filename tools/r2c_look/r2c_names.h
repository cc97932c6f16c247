#pragma once
// The names of the r2c reader that r2c-look's code uses as its own: the grid read, its header,
// the file kinds, the streaming reader and the small text pieces its options are read with.

#include "r2c_read/r2c_grid.h"
#include "r2c_read/r2c_reader.h"
#include "r2c_read/text_fields.h"

namespace r2c_look {

using quillmere::Variable;
using quillmere::r2c_read::FileKind;
using quillmere::r2c_read::Grid;
using quillmere::r2c_read::GridHeader;
using quillmere::r2c_read::parse_integer;
using quillmere::r2c_read::parse_number;
using quillmere::r2c_read::quoted;
using quillmere::r2c_read::R2cStream;
using quillmere::r2c_read::read_r2c;

}  // namespace r2c_look
