#pragma once
#include <cassert>
#include <cstddef>

#include "engine/scene/Object.h"

namespace hd {

// Untyped part of every Ref; reflection reads and writes references through it.
class RefBase {
public:
    const Handle& GetHandle() const { return h_; }
    void SetHandle(const Handle& h) { h_ = h; }
    Object* GetObjectPtr() const { return ResolveHandle(h_); }

protected:
    Handle h_;
};

// Non-owning, generation-checked reference. Reads null once the object has been destroyed
// (after the destroy flush), and null when its world is gone.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) h_ = p->GetHandle();
    }
    template <class U>
    Ref(const Ref<U>& o) {
        T* p = o.Get();  // checked conversion through pointers
        if (p) h_ = o.GetHandle();
    }
    Ref& operator=(T* p) {
        h_ = p ? p->GetHandle() : Handle{};
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        h_ = Handle{};
        return *this;
    }

    T* Get() const { return static_cast<T*>(ResolveHandle(h_)); }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing a null Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    void Reset() { h_ = Handle{}; }
};

}  // namespace hd
