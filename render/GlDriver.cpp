#include "render/GlDriver.h"

#include <dlfcn.h>

#include <initializer_list>

void KeepGlDriverLoaded() {
    // Mesa's GLX library and its software rasteriser, by name and by Debian's path.
    for (const char* library :
         {"libGLX_mesa.so.0", "swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}
