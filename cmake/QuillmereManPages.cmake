# The man pages, made from the Markdown pages of docs/ that start with a go-md2man title line,
#   % QUILLMERE-CFG 1 "" "quillmere" "User Commands"
# (the page's name in capitals, its section, then an empty date and the source "quillmere",
# which cmake/make_man_page.cmake fills in), so that the reference read on GitHub and the one
# read with man on a cluster node are the same text. Each becomes man/<name>.<section>.gz in
# the build folder, compressed as Debian's are (gzip -9n: no name or time stamp, so that the
# bytes depend on the text alone), installed in man<section>/. A section may carry a suffix, as
# Debian's 3perl or 1ssl do: wgrib's page is wgrib(1quillmere), so that it never stands in the
# place of another package's wgrib page (ours is off the PATH, in libexec/quillmere).
#
# Sets QUILLMERE_MAN_PAGES: the compressed pages made, for the package and the tests.

set(QUILLMERE_MAN_PAGES)
find_program(GO_MD2MAN go-md2man)
if(NOT GO_MD2MAN)
  message(STATUS "go-md2man not found: no man pages (scripts/install-deps.sh installs it)")
  return()
endif()

# Every page is looked at again when one is added or removed (CONFIGURE_DEPENDS), and the
# configuration runs again when one of them changes, so that a title line added to a page
# makes a man page of it.
file(GLOB doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${doc_pages})
set(man_sources)
foreach(page IN LISTS doc_pages)
  file(STRINGS ${page} title LIMIT_COUNT 1)
  if(NOT title MATCHES "^% ")
    continue()  # a page of the docs that is no man page (the workflow, the FAQ, ...)
  endif()
  get_filename_component(file_name ${page} NAME)
  string(REGEX REPLACE "\\.md$" "" name ${file_name})
  string(TOUPPER ${name} upper_name)
  if(NOT title MATCHES "^% ([^ ]+) (([1-9])[a-z]*) \"\" \"quillmere\" \"[^\"]+\"$")
    message(FATAL_ERROR "docs/${file_name}: its title line '${title}' is not of the form "
                        "% ${upper_name} 1 \"\" \"quillmere\" \"User Commands\" (the build fills in the date and version)")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL upper_name)
    message(FATAL_ERROR "docs/${file_name}: its title line names ${CMAKE_MATCH_1}, not ${upper_name}: a page's "
                        "file is its man page's name, so that a link to it is [${name}(N)](${name}.md)")
  endif()
  list(APPEND man_sources "${page}|${name}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
endforeach()

# The date of this version's entry in CHANGELOG.md, not the build's moment, so that two builds of
# one version make the same pages; the script leaves the date out when there is no such entry.
set(man_dir ${CMAKE_BINARY_DIR}/man)
set(man_outputs)
foreach(entry IN LISTS man_sources)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 page)
  list(GET parts 1 name)
  list(GET parts 2 section)
  list(GET parts 3 man_folder)
  set(out ${man_dir}/${name}.${section})
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DOUT=${out} -DGO_MD2MAN=${GO_MD2MAN}
            -DVERSION=${PROJECT_VERSION} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -P ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake
    COMMAND ${GZIP_PROGRAM} -9nkf ${out}
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake
    COMMENT "Man page ${name}(${section}) from docs/${name}.md"
    VERBATIM)
  list(APPEND QUILLMERE_MAN_PAGES ${out}.gz)
  list(APPEND man_outputs ${out})
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${man_folder})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QUILLMERE_MAN_PAGES})

# A page made before whose source is gone (or an older build's page) would sit beside the
# others as if it were one of them: the folder holds this configuration's pages only.
file(GLOB made_before ${man_dir}/*)
foreach(file IN LISTS made_before)
  string(REGEX REPLACE "(\\.gz|\\.in\\.md)$" "" made ${file})
  if(NOT made IN_LIST man_outputs)
    file(REMOVE ${file})
  endif()
endforeach()
