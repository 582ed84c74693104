# One static library per core folder, linked along the layers, with the
# include path doing the checking: each library sees the headers of its own
# folder and of the libraries it links, and nothing else. The headers are
# reached through a folder of links per library in the build tree
# (layers/<library>/<folder>/...), so a file that includes a header from a
# layer above its own, or from a backend, does not compile.
#
#   pg_layer(NAME [HEADERS path...] [SOURCES file...] [DEPENDS lib...])
#
# HEADERS are paths below the source root, folders or single headers, staged
# for NAME (default: the folder of the calling CMakeLists.txt). SOURCES are
# relative to that folder. DEPENDS are linked PUBLIC, so their headers are
# visible to NAME and to whoever links NAME.
function(pg_layer name)
  cmake_parse_arguments(L "" "" "HEADERS;SOURCES;DEPENDS" ${ARGN})
  if(NOT L_HEADERS)
    file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(L_HEADERS ${here})
  endif()
  pg_stage_headers(${name} stage ${L_HEADERS})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${stage})
  if(L_DEPENDS)
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
  endif()
endfunction()

# pg_stage_headers(NAME OUT path...): links each path (below the source root)
# into the build tree's folder for NAME, and sets OUT to that folder.
function(pg_stage_headers name out)
  set(stage ${CMAKE_BINARY_DIR}/layers/${name})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${stage}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${stage}/${path})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${stage}/${path} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${stage} PARENT_SCOPE)
endfunction()
