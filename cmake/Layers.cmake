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
    set(link ${stage}/${path})
    set(target ${PROJECT_SOURCE_DIR}/${path})
    # A build tree made before the layout changed may hold, in this place,
    # a folder of single links or a link to another place; both go, so that
    # nothing is staged from a stale path, let alone written through a link
    # into the source tree.
    get_filename_component(parent ${link} DIRECTORY)
    if(IS_SYMLINK ${parent})
      file(REMOVE ${parent})
    endif()
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} was)
      if(NOT was STREQUAL target)
        file(REMOVE ${link})
      endif()
    elseif(EXISTS ${link})
      file(REMOVE_RECURSE ${link})
    endif()
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${target} ${link} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${stage} PARENT_SCOPE)
endfunction()
