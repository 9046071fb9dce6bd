#include "engine/core/AutoreleasePool.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {
namespace {

// Pools form a stack: the frame pool at the bottom, scoped pools above it.
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

}  // namespace

AutoreleasePool& AutoreleasePool::framePool() {
    static auto* pool =
        new AutoreleasePool(FrameTag{});  // never destroyed: objects may be autoreleased at exit
    return *pool;
}

AutoreleasePool::AutoreleasePool(FrameTag) { poolStack().insert(poolStack().begin(), this); }

AutoreleasePool::AutoreleasePool() {
    framePool();  // a scoped pool created first must still sit above the frame pool
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    // Off the stack first: what the last drain autoreleases goes to the pool below, not to us.
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    clear();
}

AutoreleasePool& AutoreleasePool::current() {
    framePool();
    return *poolStack().back();
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    // Swap first: a destructor that autoreleases must not touch the vector we walk.
    std::vector<Ref*> draining;
    draining.swap(_objects);
    for (Ref* object : draining) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
