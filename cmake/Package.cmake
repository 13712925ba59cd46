# The Debian packages (scripts/package.sh runs CPack's DEB generator on a
# build configured for it): sugarlane (the programs, for one architecture)
# and sugarlane-data (the levels, pictures and sounds, for all), section
# games, dependencies computed by dpkg-shlibdeps, each with the copyright
# file and the changelog under share/doc/<package>/.
set(SUGARLANE_MAINTAINER "Sugar Lane developers <sugarlane@example.org>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"")
set(SUGARLANE_LICENSE_TEXT " All rights reserved: no licence to copy, change or pass on the game has been granted yet."
    CACHE STRING "The licence's text for the Debian copyright file, each line starting with a space")

configure_file("${CMAKE_SOURCE_DIR}/docs/package/copyright" "${CMAKE_BINARY_DIR}/package/copyright" @ONLY)
execute_process(COMMAND date -R -u -d "${SUGARLANE_RELEASE_DATE}"
                OUTPUT_VARIABLE SUGARLANE_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file("${CMAKE_SOURCE_DIR}/docs/package/changelog" "${CMAKE_BINARY_DIR}/package/changelog" @ONLY)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/package/changelog.gz"
  COMMAND gzip -9 -n -f -k "${CMAKE_BINARY_DIR}/package/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/package/changelog"
  VERBATIM)
add_custom_target(sugarlane_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/package/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/package/copyright" "${CMAKE_BINARY_DIR}/package/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/sugarlane" COMPONENT game)
install(FILES "${CMAKE_BINARY_DIR}/package/copyright" "${CMAKE_BINARY_DIR}/package/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/sugarlane-data" COMPONENT data)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sugarlane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SUGARLANE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME sugarlane)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME sugarlane-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
# Found at run time, so dpkg-shlibdeps cannot see them: text is drawn with
# DejaVu Sans through fontconfig, and the sound library is loaded on the
# first sound.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "sugarlane-data (= ${PROJECT_VERSION}), fonts-dejavu-core, libsdl2-mixer-2.0-0")
# The rating page is opened with xdg-open; without it the game says so and plays on.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
# CPack indents every line after the first by one space itself.
set(CPACK_DEBIAN_DATA_DESCRIPTION "levels, pictures and sounds of the Sugar Lane puzzle game
The levels, pictures, layouts, animations, music and sound effects of
Sugar Lane, a match-3 puzzle game. They are the same on every
architecture; the game itself is in the package sugarlane.")
set(CPACK_DEBIAN_GAME_DESCRIPTION "match-3 puzzle game with candies and blockers
Sugar Lane is a match-3 puzzle game: swap two neighbouring candies on a
board of up to nine by nine cells so that three or more of a kind line up,
clear the blockers and collect the level's targets within its move budget
to earn up to three stars. Lines of four and five and shaped groups make
special candies whose swaps combine. Progress is saved per player.
.
The package also holds sugarlane-lab, which plays levels headless for
level designers.")
include(CPack)
