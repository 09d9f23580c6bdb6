# Tessello's CMake packages, for the GTK 3 and the GTK 4 library alike (no
# GTK-version-specific name here: each package passes its own): imports the
# GTK a Tessello library was built with, through pkg-config where there is
# one, else as GTK lay when Tessello was built, so a project without
# pkg-config finds it too.
#
# tessello_import_gtk(<var> PREFIX <pkg-config prefix> MODULE <pkg-config module>
#   TARGET <fallback target> INCLUDE_DIRS <dirs> LINK_LIBRARIES <libs> CFLAGS <flags>)
# sets <var> to the target to link, or to "" and <var>_MISSING to the path
# of the build's GTK that is gone.
function(tessello_import_gtk var)
  cmake_parse_arguments(arg "" "PREFIX;MODULE;TARGET" "INCLUDE_DIRS;LINK_LIBRARIES;CFLAGS" ${ARGN})
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(${arg_PREFIX} QUIET IMPORTED_TARGET ${arg_MODULE})
  endif()
  if(TARGET PkgConfig::${arg_PREFIX})
    set(${var} PkgConfig::${arg_PREFIX} PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${arg_TARGET})
    foreach(path IN LISTS arg_INCLUDE_DIRS arg_LINK_LIBRARIES)
      if(NOT EXISTS "${path}")
        set(${var} "" PARENT_SCOPE)
        set(${var}_MISSING "${path}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
    add_library(${arg_TARGET} INTERFACE IMPORTED)
    set_target_properties(${arg_TARGET} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE_DIRS}"
      INTERFACE_LINK_LIBRARIES "${arg_LINK_LIBRARIES}"
      INTERFACE_COMPILE_OPTIONS "${arg_CFLAGS}")
  endif()
  set(${var} ${arg_TARGET} PARENT_SCOPE)
endfunction()
