// The OpenGL entry points of the renderer: libepoxy's OpenGL 3.3 core on the desktop, emscripten's
// OpenGL ES 3.0 (WebGL 2) in the browser build. Include this, never a GL header directly.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
