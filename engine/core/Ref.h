// Intrusive reference counting and the per-frame autorelease pool.
// Every engine object that lives in the scene graph derives from Ref.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Adds an owner.
    void retain();
    // Drops an owner; the object is deleted when the last owner lets go.
    void release();
    // Hands one reference to the current autorelease pool, which releases it at the end of the frame.
    Ref* autorelease();

    std::uint32_t getReferenceCount() const { return _referenceCount; }

    // Objects constructed and not yet destroyed, on every thread: a count that only grows while
    // the same screens repeat is a leak of references, which LeakSanitizer cannot see.
    static std::size_t liveCount();

protected:
    Ref();

private:
    std::uint32_t _referenceCount = 1;
};

// Creates a T with a reference held by the autorelease pool: the object dies at the end of the
// frame unless somebody (a parent node, a RefPtr, a retain) keeps it.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    auto* object = new T(static_cast<Args&&>(args)...);
    object->autorelease();
    return object;
}

}  // namespace engine
