# cmake --install: the two programs, and beside them (in the data folder the
# programs look for) the levels and every generated asset. Nothing is written
# there at run time: saved progress lives in the player's XDG data folder.
#
# Two components, as Debian ships games: "game" (the programs and what the
# desktop reads) and "data" (the same on every architecture); cmake --install
# installs both.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
install(TARGETS sugarlane_desktop sugarlane-lab RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# A stripped install (the package's) also drops the compiler's notes, as Debian's own packages do.
foreach(program sugarlane sugarlane-lab)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
  endif()")
endforeach()
# The levels' proofs are for the project's own checks, not for players.
install(DIRECTORY "${SUGARLANE_CONTENT_DIR}/" DESTINATION "${SUGARLANE_INSTALL_DATADIR}" COMPONENT data
        PATTERN "proofs.jsonl" EXCLUDE)
# The generated assets; the program's icons (the top folder "icons") go to
# the desktop's icon theme instead. The game's own img_res/ui/icons stay.
install(DIRECTORY "${SUGARLANE_GENERATED_ASSETS}/" DESTINATION "${SUGARLANE_INSTALL_DATADIR}" COMPONENT data
        REGEX "^${SUGARLANE_GENERATED_ASSETS}/icons$" EXCLUDE)

# Manual pages: the roff sources in docs/man/ with the version and the data
# folder filled in, compressed as Debian ships them.
set(_man_pages "")
foreach(page sugarlane.6 sugarlane-lab.6)
  configure_file("${CMAKE_SOURCE_DIR}/docs/man/${page}" "${CMAKE_BINARY_DIR}/man/${page}" @ONLY)
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/man/${page}.gz"
    COMMAND gzip -9 -n -f -k "${CMAKE_BINARY_DIR}/man/${page}"
    DEPENDS "${CMAKE_BINARY_DIR}/man/${page}"
    VERBATIM)
  list(APPEND _man_pages "${CMAKE_BINARY_DIR}/man/${page}.gz")
endforeach()
add_custom_target(sugarlane_manpages ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The desktop: the menu entry, the icon in every size the art generator
# draws, and the entry for software centres.
set(SUGARLANE_LICENSE "LicenseRef-proprietary" CACHE STRING
    "Licence of the game as an SPDX expression (AppStream entry, Debian copyright file)")
set(SUGARLANE_SCREENSHOT_URL "" CACHE STRING
    "Web address where docs/ is published; the AppStream entry's screenshots point there")
# Writes the AppStream entry to OUT, with the screenshots of docs/ at URL when URL is set.
function(sugarlane_metainfo out url)
  set(SUGARLANE_METAINFO_SCREENSHOTS "")
  if(url)
    string(CONCAT SUGARLANE_METAINFO_SCREENSHOTS
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>A level in a landscape window</caption>\n"
      "      <image>${url}/play-landscape.png</image>\n"
      "    </screenshot>\n"
      "    <screenshot>\n"
      "      <caption>The same level in a portrait window</caption>\n"
      "      <image>${url}/play-portrait.png</image>\n"
      "    </screenshot>\n"
      "  </screenshots>")
  endif()
  configure_file("${CMAKE_SOURCE_DIR}/docs/desktop/sugarlane.metainfo.xml" "${out}" @ONLY)
endfunction()
sugarlane_metainfo("${CMAKE_BINARY_DIR}/desktop/sugarlane.metainfo.xml" "${SUGARLANE_SCREENSHOT_URL}")
# The same with screenshots, for the test that keeps that form valid too.
sugarlane_metainfo("${CMAKE_BINARY_DIR}/desktop/check/sugarlane.metainfo.xml" "https://example.org/sugarlane/docs")
install(FILES "${CMAKE_SOURCE_DIR}/docs/desktop/sugarlane.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# AppStream wants the installed file named after the component's id.
install(FILES "${CMAKE_BINARY_DIR}/desktop/sugarlane.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
        RENAME io.sugarlane.SugarLane.metainfo.xml)
install(DIRECTORY "${SUGARLANE_GENERATED_ASSETS}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
include(cmake/Package.cmake)
