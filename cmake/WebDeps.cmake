# The web build's C libraries (zlib, libpng, tinyxml2), compiled with emcc from
# Debian's source packages, which scripts/web unpacks into
# GLINTWICK_WEB_DEPS_DIR. Emscripten's own downloadable ports are not used.
# The targets carry the names the native build gets from find_package and
# pkg-config, so the engine's CMakeLists is the same for both.
set(GLINTWICK_WEB_DEPS_DIR "" CACHE PATH "Folder with the unpacked zlib, libpng1.6 and tinyxml2 sources")

function(glintwick_web_dep_dir out pattern)
  file(GLOB found LIST_DIRECTORIES true "${GLINTWICK_WEB_DEPS_DIR}/${pattern}")
  list(FILTER found EXCLUDE REGEX "\\.(dsc|xz|gz|bz2)$")
  if(NOT found)
    message(FATAL_ERROR "web build: no ${pattern} sources under \"${GLINTWICK_WEB_DEPS_DIR}\" "
                        "(scripts/web fetches them)")
  endif()
  list(GET found 0 dir)
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

glintwick_web_dep_dir(ZLIB_SRC "zlib-*")
glintwick_web_dep_dir(PNG_SRC "libpng1.6-*")
glintwick_web_dep_dir(TINYXML2_SRC "tinyxml2-*")

add_library(web_zlib STATIC
  ${ZLIB_SRC}/adler32.c ${ZLIB_SRC}/crc32.c ${ZLIB_SRC}/deflate.c ${ZLIB_SRC}/infback.c
  ${ZLIB_SRC}/inffast.c ${ZLIB_SRC}/inflate.c ${ZLIB_SRC}/inftrees.c ${ZLIB_SRC}/trees.c
  ${ZLIB_SRC}/zutil.c ${ZLIB_SRC}/compress.c ${ZLIB_SRC}/uncompr.c)
target_include_directories(web_zlib SYSTEM PUBLIC ${ZLIB_SRC})
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H)

set(PNG_GENERATED ${CMAKE_BINARY_DIR}/web-deps/png)
configure_file(${PNG_SRC}/scripts/pnglibconf.h.prebuilt ${PNG_GENERATED}/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${PNG_SRC}/png.c ${PNG_SRC}/pngerror.c ${PNG_SRC}/pngget.c ${PNG_SRC}/pngmem.c
  ${PNG_SRC}/pngpread.c ${PNG_SRC}/pngread.c ${PNG_SRC}/pngrio.c ${PNG_SRC}/pngrtran.c
  ${PNG_SRC}/pngrutil.c ${PNG_SRC}/pngset.c ${PNG_SRC}/pngtrans.c ${PNG_SRC}/pngwio.c
  ${PNG_SRC}/pngwrite.c ${PNG_SRC}/pngwtran.c ${PNG_SRC}/pngwutil.c)
target_include_directories(web_png SYSTEM PUBLIC ${PNG_SRC} ${PNG_GENERATED})
target_link_libraries(web_png PUBLIC web_zlib)

add_library(web_tinyxml2 STATIC ${TINYXML2_SRC}/tinyxml2.cpp)
target_include_directories(web_tinyxml2 SYSTEM PUBLIC ${TINYXML2_SRC})

add_library(ZLIB::ZLIB ALIAS web_zlib)
add_library(PNG::PNG ALIAS web_png)
add_library(PkgConfig::TINYXML2 ALIAS web_tinyxml2)
