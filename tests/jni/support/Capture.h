#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace jnitest {

// Collects what is written to a file descriptor (1: the JVM's -Xcheck:jni
// reports; 2: the system log on the desktop) from construction to finish().
// finish() hands the text back and, unless told not to, also writes it on to
// the real descriptor so that nothing printed meanwhile is lost.
class Capture {
  public:
    explicit Capture(int fd);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::string finish(bool echo = true);

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    int fd_;
    int saved_ = -1;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace jnitest
