# The platform layer stands under every subsystem: none of its files may
# include a header of a folder above it (core, the subsystems, app).
# Run as: cmake -DSRC=<src folder> -P capas.cmake
file(GLOB_RECURSE fuentes "${SRC}/platform/*.cpp" "${SRC}/platform/*.h")
set(fallas "")
foreach(f IN LISTS fuentes)
  file(STRINGS "${f}" lineas REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(l IN LISTS lineas)
    if(NOT l MATCHES "\"platform/")
      file(RELATIVE_PATH rel "${SRC}" "${f}")
      string(APPEND fallas "\n  ${rel}: ${l}")
    endif()
  endforeach()
endforeach()
if(fallas)
  message(FATAL_ERROR "src/platform includes headers of a layer above it:${fallas}")
endif()
