#pragma once
// wgrib's name for the fields of a record's inventory line, which the records layer defines
// beside the line's writer and reader.

#include "records/inventory_line.h"

namespace wgrib {

using quillmere::records::InventoryFields;

}  // namespace wgrib
