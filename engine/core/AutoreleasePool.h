// The pool of objects whose release is deferred to the end of the frame.
// The director drains it once per frame, after rendering.
#pragma once

#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The innermost pool: the frame pool unless a scoped pool is alive.
    static AutoreleasePool& current();

    void addObject(Ref* object);
    // Releases every object added so far (objects autoreleased while draining go to the next drain).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    struct FrameTag {};
    explicit AutoreleasePool(FrameTag);
    // The pool at the bottom of the stack, drained by the director every frame.
    static AutoreleasePool& framePool();

    std::vector<Ref*> _objects;
};

}  // namespace engine
