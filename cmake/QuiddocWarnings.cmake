# Warnings of the build: -Wall -Wextra everywhere, -Werror on request.
#
# quiddoc_allow_string_concatenation(TARGET ...): gcc 12 warns falsely
#   (-Wrestrict, inside libstdc++) on "literal" + std::string temporary once
#   optimisation inlines the concatenation (-O3, the Release build); gcc 13
#   no longer does. The test, sample and benchmark programs use that idiom freely, so for
#   them alone, and for gcc 12 alone, that one warning is off. The library and
#   the tools avoid the idiom where it warns.
add_compile_options(-Wall -Wextra)
if(QUIDDOC_WERROR)
  add_compile_options(-Werror)
endif()

function(quiddoc_allow_string_concatenation)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endforeach()
  endif()
endfunction()
