# Where the programs find their files, and the one version number.
#
# Installed like a Debian game: the programs in games/ and their data (the
# generated assets and the levels) in share/games/sugarlane/, both
# configurable. An installed program finds its data through the path from
# its own folder to the data folder, so a tree moved elsewhere (a DESTDIR,
# another prefix) still works; a program in the build tree reads the
# build's assets and the source tree's content instead.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Programs (sugarlane, sugarlane-lab)")
include(GNUInstallDirs)
set(SUGARLANE_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/sugarlane" CACHE PATH
    "The game's assets and levels")

if(IS_ABSOLUTE "${SUGARLANE_INSTALL_DATADIR}")
  set(_sugarlane_full_data "${SUGARLANE_INSTALL_DATADIR}")
else()
  set(_sugarlane_full_data "${CMAKE_INSTALL_PREFIX}/${SUGARLANE_INSTALL_DATADIR}")
endif()
set(SUGARLANE_FULL_DATADIR "${_sugarlane_full_data}")
file(RELATIVE_PATH SUGARLANE_DATA_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${SUGARLANE_FULL_DATADIR}")

# Build-tree paths, the installed data relative to the program, and the version.
function(sugarlane_program target)
  target_compile_definitions(${target} PRIVATE
    SUGARLANE_GENERATED_ASSETS="${SUGARLANE_GENERATED_ASSETS}"
    SUGARLANE_CONTENT_DIR="${SUGARLANE_CONTENT_DIR}"
    SUGARLANE_DATA_FROM_PROGRAM="${SUGARLANE_DATA_FROM_PROGRAM}"
    SUGARLANE_VERSION="${PROJECT_VERSION}")
endfunction()
