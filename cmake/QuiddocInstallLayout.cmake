# Where an install puts things, and what installed files need to know about it.
#
# QUIDDOC_INSTALL_INCLUDEDIR: the include root of an installed tree. Every
#   installed header lives below the project's own folder, so the library's
#   folders (quiddoc/, platform/, ...) claim nothing directly in include/; the
#   CMake package and the pkg-config modules name this folder as the include
#   root, and "quiddoc/Quiddoc.h" is found below it.
# quiddoc_set_install_rpath(TARGET ...): installed programs and libraries find
#   the shared libraries of the same install through a path relative to their
#   own place ($ORIGIN), so an install under any prefix, moved or not, runs
#   without LD_LIBRARY_PATH.
include(GNUInstallDirs)

set(QUIDDOC_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/Quiddoc)

# The path from FROM_DIR to TO_DIR, both as GNUInstallDirs gives them
# (relative to the install prefix, or absolute). Answers an absolute path
# when either is absolute, since the tree can then not move as a whole.
function(quiddoc_relative_install_path out_var from_dir to_dir)
  if(IS_ABSOLUTE "${to_dir}")
    set(${out_var} "${to_dir}" PARENT_SCOPE)
    return()
  endif()
  if(IS_ABSOLUTE "${from_dir}")
    set(${out_var} "${CMAKE_INSTALL_PREFIX}/${to_dir}" PARENT_SCOPE)
    return()
  endif()
  # A made-up root stands in for the prefix, which may change at install time.
  file(RELATIVE_PATH rel "/quiddoc-prefix/${from_dir}" "/quiddoc-prefix/${to_dir}")
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out_var} "${rel}" PARENT_SCOPE)
endfunction()

function(quiddoc_set_install_rpath)
  if(NOT BUILD_SHARED_LIBS OR DEFINED CMAKE_INSTALL_RPATH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      quiddoc_relative_install_path(rel ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
    else()
      quiddoc_relative_install_path(rel ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_LIBDIR})
    endif()
    if(IS_ABSOLUTE "${rel}")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rel}")
    elseif(rel STREQUAL ".")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
    else()
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN/${rel}")
    endif()
  endforeach()
endfunction()
