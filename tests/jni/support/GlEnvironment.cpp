// Every test of the native library runs as the host's GL thread does: with an
// OpenGL ES 2 context current, into which nativeInit makes the renderer.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/EglContext.h"

namespace {

class GlEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string why;
        context_ = jnitest::EglContext::create(64, 64, &why);
        // The entry-point and host-bridge tests look at no pixels: without a
        // context they still run (GL calls then do nothing).
        if (!context_)
            std::fprintf(stderr, "no OpenGL ES 2 context for the native library: %s\n",
                         why.c_str());
    }
    void TearDown() override { context_.reset(); }

  private:
    std::unique_ptr<jnitest::EglContext> context_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace
