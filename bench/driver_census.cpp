// Which of our draws make the software rasteriser compile code, and what
// each costs. Loaded into a benchmark with LD_PRELOAD:
//
//     LD_PRELOAD=build/rel/bench/libdriver_census.so stdbuf -oL build/rel/bench/bench_screens
//         --changes 0 2>&1 | grep -E 'driver-code|first_frame_ms'
//
// The rasteriser builds one LLVM module for each shader variant it compiles
// (fragment shader per blend / sampler / texture / target key, vertex shader,
// triangle set-up); this library counts the modules made inside each
// glDrawElements and prints, for every draw that made one, the module names,
// the draw state we had set (program, blending, sampling filter, the bound
// texture's size, the target framebuffer) and what the draw cost in time,
// resident memory and heap. A measuring aid only: nothing in the game or
// the tests loads it.
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Census {
    std::vector<std::string> pendingModules;
    std::map<GLuint, std::pair<GLsizei, GLsizei>> textureSizes;
    bool inside = false;
};

Census& census() {
    static Census c;
    return c;
}

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

long residentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

GLint integer(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

void printDraw(double ms, long residentGrowth, double heapGrowth) {
    Census& c = census();
    const GLint texture = integer(GL_TEXTURE_BINDING_2D);
    GLint filter = 0;
    if (texture) glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    const auto size = c.textureSizes[static_cast<GLuint>(texture)];
    std::fprintf(stderr,
                 "driver-code: program %d blend %s (%#x, %#x) filter %s texture %dx%d target %s"
                 " | %.2f ms, resident %+ld KiB, heap %+.3f MiB |",
                 integer(GL_CURRENT_PROGRAM), glIsEnabled(GL_BLEND) ? "on" : "off",
                 integer(GL_BLEND_SRC_RGB), integer(GL_BLEND_DST_RGB),
                 filter == GL_NEAREST ? "nearest" : "linear", size.first, size.second,
                 integer(GL_FRAMEBUFFER_BINDING) ? "framebuffer" : "window", ms, residentGrowth,
                 heapGrowth);
    for (const std::string& name : c.pendingModules) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    c.pendingModules.clear();
}

}  // namespace

extern "C" {

void* LLVMModuleCreateWithNameInContext(const char* name, void* context) {
    using Fn = void* (*)(const char*, void*);
    static const Fn real = next<Fn>("LLVMModuleCreateWithNameInContext");
    Census& c = census();
    if (c.inside) c.pendingModules.emplace_back(name ? name : "?");
    return real(name, context);
}

GL_APICALL void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat,
                                         GLsizei width, GLsizei height, GLint border, GLenum format,
                                         GLenum type, const void* pixels) {
    using Fn = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static const Fn real = next<Fn>("glTexImage2D");
    if (level == 0)
        census().textureSizes[static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D))] = {width,
                                                                                      height};
    real(target, level, internalFormat, width, height, border, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type,
                                           const void* indices) {
    using Fn = void (*)(GLenum, GLsizei, GLenum, const void*);
    static const Fn real = next<Fn>("glDrawElements");
    Census& c = census();
    const long resident = residentKiB();
    const double heap = heapMiB();
    const auto start = std::chrono::steady_clock::now();
    c.inside = true;
    real(mode, count, type, indices);
    c.inside = false;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!c.pendingModules.empty())
        printDraw(took.count(), residentKiB() - resident, heapMiB() - heap);
}

}  // extern "C"
