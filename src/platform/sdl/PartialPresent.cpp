#include "platform/sdl/PartialPresent.h"

#include <GL/glx.h>

#include <cstring>
#include <string>

namespace platform::sdl {
namespace {

using CurrentContext = GLXContext (*)();
using CurrentDisplay = Display* (*)();
using CurrentDrawable = GLXDrawable (*)();
using Extensions = const char* (*)(Display*, int);
using Find = __GLXextFuncPtr (*)(const GLubyte*);
using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

template <typename F>
F Call(void* f) {
    return reinterpret_cast<F>(f);
}

}  // namespace

PartialPresent::PartialPresent(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return;
    // The library the renderer's GL came from when SDL draws through GLX; a GL reached
    // through EGL has no current GLX context and is left alone.
    library_ = SDL_LoadObject("libGL.so.1");
    if (!library_) return;
    void* context = SDL_LoadFunction(library_, "glXGetCurrentContext");
    display_ = SDL_LoadFunction(library_, "glXGetCurrentDisplay");
    drawable_ = SDL_LoadFunction(library_, "glXGetCurrentDrawable");
    void* extensions = SDL_LoadFunction(library_, "glXQueryExtensionsString");
    void* find = SDL_LoadFunction(library_, "glXGetProcAddressARB");
    SDL_ClearError();
    if (!context || !display_ || !drawable_ || !extensions || !find ||
        !Call<CurrentContext>(context)())
        return;
    Display* display = Call<CurrentDisplay>(display_)();
    const char* names =
        display ? Call<Extensions>(extensions)(display, DefaultScreen(display)) : nullptr;
    // A name is known only when it stands whole in the list.
    if (!names ||
        (" " + std::string(names) + " ").find(" GLX_MESA_copy_sub_buffer ") == std::string::npos)
        return;
    copy_ = reinterpret_cast<void*>(
        Call<Find>(find)(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

PartialPresent::~PartialPresent() {
    if (library_) SDL_UnloadObject(library_);
}

void PartialPresent::Show(const SDL_Rect& r, int height) const {
    if (!copy_ || r.w <= 0 || r.h <= 0) return;
    Display* display = Call<CurrentDisplay>(display_)();
    const GLXDrawable drawable = Call<CurrentDrawable>(drawable_)();
    if (!display || !drawable) return;
    // The GL counts rows from the bottom.
    Call<CopySubBuffer>(copy_)(display, drawable, r.x, height - r.y - r.h, r.w, r.h);
}

}  // namespace platform::sdl
