# The Debian package of an install: `cpack -G DEB` in a Release build folder (scripts/package.sh
# makes it and runs lintian on it). It holds what `cmake --install` puts under the prefix /usr.

# The package's changelog is Debian's kind (lintian reads it as such), kept in
# packaging/changelog beside CHANGELOG.md; its newest entry must be the project's version, or
# the package would say one version in its control file and another in its changelog.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^quillmere \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${changelog_top}', not an entry for version "
                      "${PROJECT_VERSION}: add one for it (CHANGELOG.md says what changed)")
endif()
# Compressed as the man pages are (-n: no name or time stamp, so that the bytes depend on the
# text alone).
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog
  COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
install(FILES packaging/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(QUILLMERE_PACKAGE_MAINTAINER "Seed c1376519 maintainers <maintainers@users.noreply.c-seed-c1376519.example>"
  CACHE STRING "The Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLMERE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert years of GRIB1 grids into r2c files for KELVARIN")
# Lines of at most 79 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "quillmere turns a GRIB edition 1 file holding a year of air temperature or
precipitation grids into an ASCII r2c grid file that the KELVARIN hydrological
model reads, with the yearly totals of precipitation. It checks the records
against the frame calendar and its configuration against the data before
anything is written.

The package holds quillmere and its own GRIB1 dump tool, quillmere-cfg (writes
the configuration of a file's grid), quillmere-accumulate (per-step amounts
from accumulated precipitation), r2c-look (a PNG of a frame), r2c-export (an
r2c file as CF NetCDF, or its values at points as CSV), make_sample_grib
(synthetic years), convert-many (many files in parallel), a Slurm job-array
script and a sample configuration.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries (ecCodes, NetCDF, libpng, the C++ runtime) found by dpkg-shlibdeps from the programs
# themselves, with the versions of this build's Debian: whatever program links a library
# brings its package in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# No program runs ecCodes' tools, but their messages name grib_copy and grib_set as the way to
# mend a file; CDO is only named by some messages and by the recipes of docs/, and Slurm only
# runs the job-array script.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libeccodes-tools)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cdo, slurm-client")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Folders as Debian has them whatever the umask of the machine that packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
