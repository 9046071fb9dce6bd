/*
 * Checks when reference-counted objects die, by having test objects raise an integer in the test's
 * own frame as they are built and lower it as they are destroyed. A new autoreleased object is
 * owned by the current pool, and draining that pool gives the ownership up. An object that was
 * also retained, by hand or through a RefPtr, outlives the drain until that owner lets go.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {
namespace {

// Counts live instances so that tests can see exactly when objects die.
class Tracked : public Ref {
public:
    explicit Tracked(int& live) : _live(live) { ++_live; }
    ~Tracked() override { --_live; }

private:
    // Held by reference and written in the destructor, so the integer has to outlive the object.
    int& _live;
};

TEST(AutoreleasePool, FreesUnretainedObjectsWhenDrained) {
    int live = 0;
    AutoreleasePool pool;
    makeAutoreleased<Tracked>(live);
    auto* kept = makeAutoreleased<Tracked>(live);
    kept->retain();
    EXPECT_EQ(live, 2);
    pool.clear();
    EXPECT_EQ(live, 1) << "the unretained object dies, the retained one lives";
    kept->release();
    EXPECT_EQ(live, 0);
}

// Autoreleases a second object as it dies.
struct Chained : Tracked {
    Chained(int& liveCount, int& other) : Tracked(liveCount), _other(other) {}
    // Runs in the middle of a drain, so the new object lands in whichever pool is current at that
    // moment. The two tests that use it differ in which pool that is.
    ~Chained() override { makeAutoreleased<Tracked>(_other); }
    int& _other;
};

TEST(AutoreleasePool, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    int live = 0;
    AutoreleasePool pool;
    int second = 0;
    makeAutoreleased<Chained>(live, second);
    pool.clear();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(second, 1) << "created during the drain, still alive";
    pool.clear();
    EXPECT_EQ(second, 0);
}

TEST(AutoreleasePool, ScopedPoolTakesObjectsWhileAlive) {
    int live = 0;
    {
        AutoreleasePool scoped;
        makeAutoreleased<Tracked>(live);
        EXPECT_EQ(&AutoreleasePool::current(), &scoped);
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0) << "a scoped pool drains when it ends";
}

TEST(AutoreleasePool, ObjectsAutoreleasedWhileAScopedPoolEndsGoToThePoolBelow) {
    int live = 0;
    int second = 0;
    AutoreleasePool outer;
    {
        AutoreleasePool inner;
        makeAutoreleased<Chained>(live, second);
    }
    EXPECT_EQ(live, 0);
    EXPECT_EQ(second, 1) << "created while the inner pool drained";
    EXPECT_EQ(outer.size(), 1u) << "the ending pool handed it down instead of keeping it";
    outer.clear();
    EXPECT_EQ(second, 0);
}

TEST(RefPtr, RetainsWhileHeldAndReleasesOnReset) {
    int live = 0;
    AutoreleasePool pool;
    RefPtr<Tracked> handle(makeAutoreleased<Tracked>(live));
    // The pool holds one reference and the handle the other. The drain leaves 1, and the copy
    // below brings the count back to 2.
    EXPECT_EQ(handle->getReferenceCount(), 2u);
    pool.clear();
    ASSERT_EQ(live, 1);

    RefPtr<Tracked> copy = handle;
    EXPECT_EQ(copy->getReferenceCount(), 2u);
    // A move hands the reference over without touching the count, so copy and moved now hold the
    // two.
    RefPtr<Tracked> moved = std::move(handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(moved->getReferenceCount(), 2u);
    copy.reset();
    EXPECT_EQ(live, 1);
    moved = nullptr;
    EXPECT_EQ(live, 0);
}

TEST(Ref, TheLiveCountFollowsEveryConstructionAndDestruction) {
    int live = 0;
    // The count covers more than this test's objects, so it is compared with its starting value
    // and not with zero.
    const std::size_t before = Ref::liveCount();
    {
        AutoreleasePool pool;
        RefPtr<Tracked> kept(makeAutoreleased<Tracked>(live));
        makeAutoreleased<Tracked>(live);
        EXPECT_EQ(Ref::liveCount(), before + 2);
        pool.clear();
        EXPECT_EQ(Ref::liveCount(), before + 1) << "the pool's object is gone, the held one lives";
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
}  // namespace engine
