/*
 * Holds a process-wide pointer to the application, set by its constructor, and GL attributes that
 * can be stored or read before one exists.
 */
#include "engine/runner/Application.h"

namespace engine {

namespace {
Application* gApp = nullptr;
GLContextAttrs gAttrs;
}  // namespace

Application::Application() {
    gApp = this;
}

Application::~Application() {
    if (gApp == this) gApp = nullptr;
}

Application* Application::instance() {
    return gApp;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}

GLContextAttrs Application::glContextAttrs() {
    return gAttrs;
}

}  // namespace engine
