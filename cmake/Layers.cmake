# How the libraries are put together: each exposes only its own headers, under its own name,
# and every source is listed by hand.

# Makes `target` give its users "<name>/X.h" for the headers of the current folder, and
# nothing else: the include folder holds one link, <name> -> this folder.
function(comp_expose_headers target name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Stops the configure when a source or header of the current folder (and its subfolders) is
# missing from the list given, so that no file is silently left out of, or into, the build.
function(comp_check_listed)
  file(GLOB_RECURSE present RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(file ${present})
    if(NOT file IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${file} is not listed in "
        "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt: add it to the folder's source list.")
    endif()
  endforeach()
  foreach(file ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt lists ${file}, "
        "which does not exist.")
    endif()
  endforeach()
endfunction()
