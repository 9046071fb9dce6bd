#include "engine/core/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/core/AutoreleasePool.h"

namespace engine {
namespace {

// Any thread may make or drop an object (a callback queued from a worker holds some).
std::atomic<std::size_t> liveRefs{0};

}  // namespace

Ref::Ref() { liveRefs.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() { liveRefs.fetch_sub(1, std::memory_order_relaxed); }

std::size_t Ref::liveCount() { return liveRefs.load(std::memory_order_relaxed); }

void Ref::retain() {
    assert(_referenceCount > 0 && "retain on a dead object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release on a dead object");
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

}  // namespace engine
