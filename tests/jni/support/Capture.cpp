/*
 * Points a descriptor at a temporary file with dup2, then restores it and reads the file back.
 */
#include "support/Capture.h"

#include <unistd.h>

namespace jnitest {

Capture::Capture(int fd) : fd_(fd), file_(std::tmpfile()) {
    std::fflush(nullptr);
    if (!file_) return;
    saved_ = ::dup(fd_);
    if (saved_ >= 0) ::dup2(::fileno(file_.get()), fd_);
}

Capture::~Capture() {
    finish();
}

std::string Capture::finish(bool echo) {
    // Nothing is redirected, or finish() already ran; this lets the destructor call it again.
    if (saved_ < 0) return {};
    // Buffered output must reach the file before the descriptor is switched back.
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    saved_ = -1;
    std::string text;
    std::rewind(file_.get());
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0) text.append(buffer, n);
    if (echo && !text.empty()) {
        const ssize_t written = ::write(fd_, text.data(), text.size());
        static_cast<void>(written);
    }
    return text;
}

}  // namespace jnitest
