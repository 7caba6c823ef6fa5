/* Preloaded into the sanitized test runs: keeps the GL driver libraries loaded for the whole
 * process. SDL and Mesa unload the GL libraries and the driver when the last context goes, and the
 * leak checker then cannot name their own allocations ("<unknown module>") to leave them out. Loading the libraries
 * once more with RTLD_NODELETE keeps them, so their leaks carry their names. */
#define _GNU_SOURCE
#include <dlfcn.h>

__attribute__((constructor)) static void KeepDrivers(void) {
    static const char* const libraries[] = {
        "libEGL.so.1",
        "libGL.so.1",
        "libGLX.so.0",
        "libGLdispatch.so.0",
        "libOpenGL.so.0",
        "libGLX_mesa.so.0",
        "libEGL_mesa.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
    };
    for (unsigned i = 0; i < sizeof libraries / sizeof libraries[0]; ++i)
        dlopen(libraries[i], RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
