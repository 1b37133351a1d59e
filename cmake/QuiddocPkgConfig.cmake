# pkg-config modules of an install.
#
# quiddoc_install_pkgconfig(TEMPLATE): configures TEMPLATE (NAME.pc.in) into
#   NAME.pc and installs it. The module's prefix is found from the module's
#   own place (${pcfiledir}), so it stays right for `cmake --install --prefix
#   DIR` and for an installed tree that is moved.
include(${CMAKE_CURRENT_LIST_DIR}/QuiddocInstallLayout.cmake)

# Values the module templates use: @QUIDDOC_PC_PREFIX@, @QUIDDOC_PC_LIBDIR@,
# @QUIDDOC_PC_INCLUDEDIR@, @QUIDDOC_PC_DOCDIR@, @PROJECT_VERSION@, and
# @QUIDDOC_PC_ZLIB_REQUIRES@ / @QUIDDOC_PC_ZLIB_REQUIRES_PRIVATE@ (a static
# library needs zlib on every link line, a shared one only for itself).
function(quiddoc_install_pkgconfig template)
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  quiddoc_relative_install_path(to_prefix ${pcdir} ".")
  if(IS_ABSOLUTE "${to_prefix}")
    set(QUIDDOC_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    set(QUIDDOC_PC_PREFIX "\${pcfiledir}/${to_prefix}")
  endif()
  foreach(kind LIBDIR INCLUDEDIR DOCDIR)
    if(kind STREQUAL "INCLUDEDIR")
      set(dir ${QUIDDOC_INSTALL_INCLUDEDIR})
    else()
      set(dir ${CMAKE_INSTALL_${kind}})
    endif()
    if(IS_ABSOLUTE "${dir}")
      set(QUIDDOC_PC_${kind} "${dir}")
    else()
      set(QUIDDOC_PC_${kind} "\${prefix}/${dir}")
    endif()
  endforeach()
  if(BUILD_SHARED_LIBS)
    set(QUIDDOC_PC_ZLIB_REQUIRES "")
    set(QUIDDOC_PC_ZLIB_REQUIRES_PRIVATE "zlib")
  else()
    set(QUIDDOC_PC_ZLIB_REQUIRES ", zlib")
    set(QUIDDOC_PC_ZLIB_REQUIRES_PRIVATE "")
  endif()
  get_filename_component(name ${template} NAME_WE)
  configure_file(${template} ${PROJECT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${name}.pc DESTINATION ${pcdir})
endfunction()
