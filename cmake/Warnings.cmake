# Warnings for the project's own targets: sugarlane_warnings(<target>).
function(sugarlane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wnull-dereference
    -Wno-missing-field-initializers)
  if(SUGARLANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every .cpp below `dir` (recursively), minus those under the excluded folders.
function(sugarlane_sources out dir)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(_kept)
  foreach(f IN LISTS _all)
    set(_skip FALSE)
    foreach(ex IN LISTS ARGN)
      if(f MATCHES "^${dir}/${ex}/")
        set(_skip TRUE)
      endif()
    endforeach()
    if(NOT _skip)
      list(APPEND _kept "${f}")
    endif()
  endforeach()
  set(${out} "${_kept}" PARENT_SCOPE)
endfunction()
