# Checks that every .cpp below some folders is built into one of some
# targets, so no source is left out of the build unnoticed (a folder missing
# from a list, a sub-folder whose CMakeLists.txt nobody adds, a file left out
# of a program's explicit list).
#
#   cmake -DROOT=<repository> -DDIRS=<folder;...> -DTARGET_SOURCES=<file>
#         -P CheckTargetSources.cmake
#
# DIRS are relative to ROOT. TARGET_SOURCES holds one line per target: its
# source folder, a "|", and its sources separated by ";" (relative ones are
# relative to that folder).
cmake_minimum_required(VERSION 3.25)

set(built)
file(STRINGS ${TARGET_SOURCES} targetLines)
foreach(line IN LISTS targetLines)
  string(FIND "${line}" "|" bar)
  string(SUBSTRING "${line}" 0 ${bar} sourceDir)
  math(EXPR listStart "${bar} + 1")
  string(SUBSTRING "${line}" ${listStart} -1 sources)
  string(REPLACE "\\;" ";" sources "${sources}")
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${sourceDir})
    list(APPEND built ${source})
  endforeach()
endforeach()

set(missing)
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE onDisk ${ROOT}/${dir}/*.cpp)
  foreach(source IN LISTS onDisk)
    get_filename_component(source ${source} ABSOLUTE)
    if(NOT source IN_LIST built)
      file(RELATIVE_PATH relative ${ROOT} ${source})
      list(APPEND missing ${relative})
    endif()
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n  " missingText)
  message(FATAL_ERROR "sources below ${DIRS} that no target of theirs builds:\n  ${missingText}")
endif()
list(LENGTH built builtCount)
message(STATUS "every source below ${DIRS} is built (${builtCount} in their targets)")
