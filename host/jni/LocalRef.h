#pragma once

#include <jni.h>

#include <utility>

namespace jnihost {

// Owns one JNI local reference and deletes it when it goes out of scope, so
// that code running many times inside one native frame (a frame callback, a
// countdown tick) leaves no reference behind.
template <class T>
class LocalRef {
  public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) noexcept : env_(env), ref_(ref) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), ref_(std::exchange(o.ref_, nullptr)) {}
    LocalRef& operator=(LocalRef&& o) noexcept {
        if (this != &o) {
            reset();
            env_ = o.env_;
            ref_ = std::exchange(o.ref_, nullptr);
        }
        return *this;
    }
    ~LocalRef() { reset(); }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    void reset() {
        if (ref_) env_->DeleteLocalRef(std::exchange(ref_, nullptr));
    }

  private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

}  // namespace jnihost
