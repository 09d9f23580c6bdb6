# GObject introspection for each toolkit's library: one namespace, Tessello,
# made from the one public header, with a version per toolkit (Tessello-1.0
# for GTK 3, Tessello-4.0 for GTK 4) as GI libraries built once per toolkit
# do. The scanner builds and runs a program against the library, which a
# sanitizer build's runtime would not let it load, so it is off there.
find_program(TESSELLO_G_IR_SCANNER g-ir-scanner)
find_program(TESSELLO_G_IR_COMPILER g-ir-compiler)
set(tessello_introspection_default OFF)
if(TESSELLO_G_IR_SCANNER AND TESSELLO_G_IR_COMPILER AND NOT TESSELLO_SANITIZE AND NOT TESSELLO_FUZZ)
  set(tessello_introspection_default ON)
endif()
option(TESSELLO_INTROSPECTION "Build the GObject introspection data (gobject-introspection)"
  ${tessello_introspection_default})
if(TESSELLO_INTROSPECTION AND (NOT TESSELLO_G_IR_SCANNER OR NOT TESSELLO_G_IR_COMPILER))
  message(FATAL_ERROR "TESSELLO_INTROSPECTION needs g-ir-scanner and g-ir-compiler (gobject-introspection)")
endif()

# Tessello-<version>.gir and .typelib of a library target, built by default
# and installed: tessello_introspection(TARGET VERSION GIR_INCLUDE PKG).
function(tessello_introspection target version gir_include pkg)
  if(NOT TESSELLO_INTROSPECTION)
    return()
  endif()
  set(gir ${CMAKE_CURRENT_BINARY_DIR}/Tessello-${version}.gir)
  set(typelib ${CMAKE_CURRENT_BINARY_DIR}/Tessello-${version}.typelib)
  list(TRANSFORM TESSELLO_PUBLIC_INCLUDE_DIRS PREPEND -I OUTPUT_VARIABLE includes)
  get_target_property(library ${target} OUTPUT_NAME)
  if(NOT library)
    set(library ${target})
  endif()
  add_custom_command(OUTPUT ${gir}
    COMMAND ${CMAKE_COMMAND} -E env CC=${CMAKE_C_COMPILER}
      ${TESSELLO_G_IR_SCANNER} --quiet --warn-all --no-libtool
      --namespace=Tessello --nsversion=${version}
      --identifier-prefix=Tessello --symbol-prefix=tessello
      --include=${gir_include} --pkg=${pkg} --pkg-export=${library}
      --c-include=tessello/tessello.h
      ${includes}
      --library=${library} --library-path=$<TARGET_FILE_DIR:${target}>
      --output=${gir}
      ${TESSELLO_PUBLIC_HEADERS}
    DEPENDS ${target} ${TESSELLO_PUBLIC_HEADERS}
    COMMENT "Scanning lib${library} for Tessello-${version}.gir"
    VERBATIM)
  add_custom_command(OUTPUT ${typelib}
    COMMAND ${TESSELLO_G_IR_COMPILER} --output=${typelib} ${gir}
    DEPENDS ${gir}
    COMMENT "Compiling Tessello-${version}.typelib"
    VERBATIM)
  add_custom_target(${target}_introspection ALL DEPENDS ${typelib})
  install(FILES ${gir} DESTINATION ${CMAKE_INSTALL_DATADIR}/gir-1.0)
  install(FILES ${typelib} DESTINATION ${CMAKE_INSTALL_LIBDIR}/girepository-1.0)
endfunction()
