# The browser build's libraries, under the same target names as the desktop build's packages so
# that no library of the game needs to know which build it is in. TD_WEB_PREFIX holds what
# scripts/web compiled with emcc from Debian's sources; the header-only libraries are Debian's own
# headers copied there.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TD_WEB needs the emscripten toolchain: configure with emcmake (see scripts/web)")
endif()
set(TD_WEB_PREFIX "" CACHE PATH "Prefix of the libraries compiled for the web")
set(TD_WEB_FONTS "" CACHE PATH "Folder of the fonts packed into the web build")
if(NOT EXISTS "${TD_WEB_PREFIX}/include/btBulletDynamicsCommon.h" AND NOT EXISTS "${TD_WEB_PREFIX}/include/bullet/btBulletDynamicsCommon.h")
  message(FATAL_ERROR "TD_WEB_PREFIX='${TD_WEB_PREFIX}' has no web build of the libraries: run scripts/web")
endif()

set(_web_include "${TD_WEB_PREFIX}/include")
set(_web_lib "${TD_WEB_PREFIX}/lib")

# td_web_target(<name> [INCLUDES dirs...] [LIBS files...] [DEFINES defs...] [OPTIONS link flags...])
function(td_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${ARG_INCLUDES})
  endif()
  if(ARG_LIBS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${ARG_LIBS})
  endif()
  if(ARG_DEFINES)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${ARG_DEFINES})
  endif()
  if(ARG_OPTIONS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_OPTIONS ${ARG_OPTIONS})
  endif()
endfunction()

# No threads in the browser build: the physics runs its passes on the calling thread and files are
# written at once (see worker_pool.cpp, background_file_writer.cpp).
td_web_target(Threads::Threads)
td_web_target(glm::glm INCLUDES ${_web_include})
td_web_target(nlohmann_json::nlohmann_json INCLUDES ${_web_include})
td_web_target(fmt::fmt INCLUDES ${_web_include} LIBS ${_web_lib}/libfmt.a)
td_web_target(spdlog::spdlog INCLUDES ${_web_include} DEFINES SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL SPDLOG_NO_THREAD_ID
  LIBS ${_web_lib}/libspdlog.a fmt::fmt)
td_web_target(SQLite::SQLite3 INCLUDES ${_web_include} LIBS ${_web_lib}/libsqlite3.a)
td_web_target(PkgConfig::BULLET INCLUDES ${_web_include}/bullet
  LIBS ${_web_lib}/libBulletDynamics.a ${_web_lib}/libBulletCollision.a ${_web_lib}/libLinearMath.a)
td_web_target(PkgConfig::FREETYPE INCLUDES ${_web_include}/freetype2 LIBS ${_web_lib}/libfreetype.a)
td_web_target(PkgConfig::VORBISFILE INCLUDES ${_web_include}
  LIBS ${_web_lib}/libvorbisfile.a ${_web_lib}/libvorbis.a ${_web_lib}/libogg.a)
td_web_target(PkgConfig::VORBISENC INCLUDES ${_web_include}
  LIBS ${_web_lib}/libvorbisenc.a ${_web_lib}/libvorbis.a ${_web_lib}/libogg.a)
td_web_target(SDL2::SDL2 INCLUDES ${_web_include}/SDL2 LIBS ${_web_lib}/libSDL2.a)
# WebGL 2 through emscripten's OpenGL ES 3 headers and library, in place of libepoxy.
td_web_target(PkgConfig::EPOXY OPTIONS "SHELL:-s USE_WEBGL2=1" "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2")
# Fonts are packed files in the browser: no fontconfig.
td_web_target(PkgConfig::FONTCONFIG)

set(CMAKE_EXECUTABLE_SUFFIX ".js")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# What this C++ library lacks: the floating-point <charconv> functions and <coroutine>.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/compat ${_web_include})
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/web/charconv_floats.h")
