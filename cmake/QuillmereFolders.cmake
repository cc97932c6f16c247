# One library per folder of src/ and tools/, and the rule that keeps them in layers.
#
# The folders in order: a folder may use only the folders before it, and says which in USES.
# quillmere_folder links those and nothing else, and refuses (when CMake runs, which it does
# again whenever a source of the folder changes) an #include of any other folder and an
# #include without its folder, so that a dependency pointing up, and with it a circle, fails
# the build. src/ holds the layers of the conversion; tools/ the programs around it, which may
# use every layer of src/ but not each other.
set(QUILLMERE_SRC_FOLDERS base terminal calendar records grib text output r2c_read fields ingest run)
set(QUILLMERE_TOOL_FOLDERS wgrib make_sample_grib r2c_look r2c_export quillmere_cfg quillmere_accumulate)

# The library of `folder`: quillmere_<folder> for a folder of src/, <folder>_core for a tool.
function(quillmere_folder_target folder out)
  if(folder IN_LIST QUILLMERE_SRC_FOLDERS)
    set(${out} quillmere_${folder} PARENT_SCOPE)
  else()
    set(${out} ${folder}_core PARENT_SCOPE)
  endif()
endfunction()

# quillmere_folder(FOLDER SOURCES a.cpp ... [USES folder ...] [LIBS lib ...]): the library of
# FOLDER, a folder of src/ (called from src/) or of tools/ (called from that folder).
function(quillmere_folder folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;LIBS" ${ARGN})
  if(folder IN_LIST QUILLMERE_SRC_FOLDERS)
    set(root ${PROJECT_SOURCE_DIR}/src)
    set(order ${QUILLMERE_SRC_FOLDERS})
  elseif(folder IN_LIST QUILLMERE_TOOL_FOLDERS)
    set(root ${PROJECT_SOURCE_DIR}/tools)
    set(order ${QUILLMERE_SRC_FOLDERS})
  else()
    message(FATAL_ERROR "${folder} is neither a folder of src/ nor of tools/")
  endif()
  list(FIND order ${folder} level)
  if(level LESS 0)
    list(LENGTH order level)
  endif()
  foreach(used IN LISTS ARG_USES)
    list(FIND order ${used} used_level)
    if(used_level LESS 0 OR used_level GREATER_EQUAL level)
      message(FATAL_ERROR "${folder} may not use ${used}: a folder uses only the folders before it (${order})")
    endif()
  endforeach()

  file(GLOB files CONFIGURE_DEPENDS ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
      if(NOT line MATCHES "^#include \"([a-z_0-9]+)/")
        message(FATAL_ERROR "${shown}: ${line}: an include names its folder (\"${folder}/...\")")
      endif()
      set(included ${CMAKE_MATCH_1})
      if(NOT included STREQUAL folder AND NOT included IN_LIST ARG_USES)
        message(FATAL_ERROR "${shown}: ${line}: ${folder} uses only ${ARG_USES}")
      endif()
    endforeach()
  endforeach()

  quillmere_folder_target(${folder} target)
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  foreach(used IN LISTS ARG_USES)
    quillmere_folder_target(${used} used_target)
    target_link_libraries(${target} PUBLIC ${used_target})
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()
