// An owning handle for Ref objects: retains on copy, releases on destruction.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// Holds one counted reference to a Ref object, which stays alive while some handle points at it.
// Construction from a raw pointer and copying retain; moving hands the reference over and leaves
// the source null. Both assignments swap with a temporary, whose destructor then drops the old
// reference.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference on the object (it keeps any reference the caller holds).
    explicit RefPtr(T* object) : _object(object) {
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }
    RefPtr& operator=(T* object) {
        // The new object is retained before the old one is released, so assigning the pointer
        // already held cannot delete it.
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        // The member is cleared before release(), because deleting the object may run code that
        // reaches this handle again.
        if (_object) std::exchange(_object, nullptr)->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(_object, other._object); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a._object == b._object; }
    friend bool operator==(const RefPtr& a, const T* b) { return a._object == b; }

private:
    T* _object = nullptr;
};

template <typename T>
RefPtr<T> retained(T* object) {
    return RefPtr<T>(object);
}

}  // namespace engine
