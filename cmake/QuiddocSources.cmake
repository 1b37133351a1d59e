# Which files make the library, found the same way by every project that
# builds it (the main build and the fuzz targets), and which of its headers
# a program sees.
#
# QUIDDOC_LIB_DIRS: the library folders, relative to the repository root.
# quiddoc_library_sources(ROOT OUT_VAR): every .cpp below those folders of
#   ROOT, sub-folders included, so a file moved into a new sub-folder stays in
#   the build. A sub-folder with a CMakeLists.txt of its own (binxml/zlib)
#   builds a library of its own and is left to that file.
# quiddoc_reachable_headers(ROOT OUT_VAR HEADER ...): the headers that the
#   given ones include, directly or through others, the given ones included,
#   as paths relative to ROOT (the include root: every include of the library
#   is written "folder/File.h"). Every include line counts, also one inside a
#   preprocessor condition, so the list errs on the side of too many. The
#   build configures again when one of these headers changes, so the list
#   follows the includes.
# quiddoc_add_sources_built_test(NAME DIRS TARGET ...): a test that fails when
#   a .cpp below DIRS is built into none of the targets.
set(QUIDDOC_LIB_DIRS platform kxDebug kxStringTable kxStreams quiddoc binxml)

function(quiddoc_library_sources root out_var)
  set(sources)
  foreach(dir IN LISTS QUIDDOC_LIB_DIRS)
    file(GLOB_RECURSE dirSources CONFIGURE_DEPENDS ${root}/${dir}/*.cpp)
    file(GLOB_RECURSE ownLists CONFIGURE_DEPENDS ${root}/${dir}/*/CMakeLists.txt)
    foreach(ownList IN LISTS ownLists)
      get_filename_component(ownDir ${ownList} DIRECTORY)
      string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" ownDir "${ownDir}")
      list(FILTER dirSources EXCLUDE REGEX "^${ownDir}/")
    endforeach()
    list(APPEND sources ${dirSources})
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

function(quiddoc_reachable_headers root out_var)
  set(pending ${ARGN})
  set(reached)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST reached)
      continue()
    endif()
    if(NOT EXISTS ${root}/${header})
      message(FATAL_ERROR "\"${header}\" is included by a public header but does not exist below ${root}")
    endif()
    list(APPEND reached ${header})
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${root}/${header})
    file(STRINGS ${root}/${header} includeLines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includeLines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  list(SORT reached)
  set(${out_var} ${reached} PARENT_SCOPE)
endfunction()

function(quiddoc_add_sources_built_test name dirs)
  set(lines)
  foreach(target IN LISTS ARGN)
    string(APPEND lines "$<TARGET_PROPERTY:${target},SOURCE_DIR>|$<TARGET_PROPERTY:${target},SOURCES>\n")
  endforeach()
  set(listFile ${CMAKE_CURRENT_BINARY_DIR}/${name}.txt)
  file(GENERATE OUTPUT ${listFile} CONTENT "${lines}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_SOURCE_DIR} "-DDIRS=${dirs}" -DTARGET_SOURCES=${listFile}
                   -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckTargetSources.cmake)
endfunction()
