#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/Capture.h"
#include "support/Jvm.h"

namespace jnitest {

// Base of the tests that talk to the VM: starts from an empty host call log
// and fails a test after which a Java exception is still pending or during
// which -Xcheck:jni reported anything (JNI misuse, local references piling up).
class JniTest : public testing::Test {
  protected:
    void SetUp() override {
        takeHostCalls();
        output_.emplace(1);
    }
    void TearDown() override {
        const std::string reports = output_->finish();
        output_.reset();
        EXPECT_EQ(reports.find("WARNING"), std::string::npos) << reports;
        EXPECT_FALSE(env()->ExceptionCheck());
    }

  private:
    std::optional<Capture> output_;
};

}  // namespace jnitest
