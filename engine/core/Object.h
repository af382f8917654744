#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

// Base of every counted engine object (nodes, actions, textures, listeners).
// The count starts at zero; Ref<T> takes and drops references. An object whose
// count falls back to zero deletes itself. autorelease() parks one reference in
// the autorelease pool, which the scene runner drains after every frame, so a
// freshly created object survives until someone else holds it.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }
    void autorelease();
    std::uint32_t referenceCount() const { return refs_; }

  private:
    std::uint32_t refs_ = 0;
};

// Intrusive counted reference.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& o) {
        Ref tmp(o);
        swap(tmp);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    Ref& operator=(T* p) {
        Ref tmp(p);
        swap(tmp);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

  private:
    T* p_ = nullptr;
};

// Creates a counted object and parks it in the autorelease pool, so that the
// caller gets a plain pointer that stays valid for the rest of the frame.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    p->autorelease();
    return p;
}

// Holds one reference to every object handed to it until drain().
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Object* o);
    void drain();
    std::size_t size() const;

  private:
    AutoreleasePool() = default;
};

}  // namespace engine
