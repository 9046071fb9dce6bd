/*
 * Checks what happens when the set of listeners changes in the middle of a touch dispatch. Each
 * case builds a scene with three listeners, lets the front one run a mutation during its first
 * touch-began, and compares the journals of two taps with the expected ones. The first tap shows
 * what the running dispatch still delivers, the second what the changed set delivers from then on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EventTestSupport.h"
#include "engine/core/RefPtr.h"

namespace engine::test {
namespace {

using Journal = std::vector<std::string>;

// Three claiming listeners, front to back; the front one changes the listeners while it answers
// the first touch. Two taps show what that dispatch and the next one deliver.
class DispatchMutationScene : public EventScene {
public:
    // Plain pointers that own nothing. A mutation may destroy what they point to, and nothing
    // resets them, so use them after the first tap only where the case keeps the object alive.
    Node* front = nullptr;
    Node* middle = nullptr;
    Node* back = nullptr;
    EventListenerTouchOneByOne* frontListener = nullptr;
    EventListenerTouchOneByOne* middleListener = nullptr;
    EventListenerTouchOneByOne* backListener = nullptr;

    void build(bool frontSwallows, const std::function<void(DispatchMutationScene&)>& mutation) {
        front = addNode(scene, 3, "front");
        middle = addNode(scene, 2, "middle");
        back = addNode(scene, 1, "back");
        // The touch-began callback set here is replaced just below; the ones for moved, ended and
        // cancelled stay and journal under the same name.
        frontListener = makeTouchListener("front", true, frontSwallows);
        frontListener->onTouchBegan = [this, mutation, done = false](Touch*, Event*) mutable {
            journal.push_back("front began");
            // The exchange returns the old value: false on the first touch, so the mutation runs,
            // and true on later ones. The flag is set before the mutation is called, so the
            // mutation cannot run twice.
            if (!std::exchange(done, true)) mutation(*this);
            // The touch is claimed even if the mutation has just removed this listener, which lets
            // the cases tell a claim that was answered from one that is still followed up.
            return true;
        };
        dispatcher().addEventListenerWithSceneGraphPriority(frontListener, front);
        middleListener = listenTouches(middle, true, false);
        backListener = listenTouches(back, true, false);
    }
};

// One row of the table: whether the front listener swallows, what it does to the scene, and the
// journal expected from each of the two taps. The title also becomes part of the test's name.
struct MutationCase {
    std::string title;
    bool frontSwallows;
    std::function<void(DispatchMutationScene&)> mutation;
    Journal firstTap;
    Journal secondTap;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const MutationCase& c, std::ostream* os) { *os << c.title; }

class DispatchMutation : public ::testing::TestWithParam<MutationCase> {};

// The journal of a tap with nothing removed or swallowed: all three claim the touch, so each hears
// it end, front to back.
const Journal kEveryoneTaps = {"front began", "middle began", "back began",
                               "front ended", "middle ended", "back ended"};

TEST_P(DispatchMutation, ChangesTakeEffectSafely) {
    const MutationCase& c = GetParam();
    DispatchMutationScene s;
    s.build(c.frontSwallows, c.mutation);
    s.host.step();  // drains the pool: the scene owns the nodes, the dispatcher the listeners
    // A tap is a touch down and a touch up. The mutation runs during the down, so the ended
    // entries already reflect it.
    s.host.tap({0, 0});
    EXPECT_EQ(s.takeJournal(), c.firstTap);
    s.host.tap({0, 0});
    EXPECT_EQ(s.takeJournal(), c.secondTap);
}

// The rows share one rule: a removal counts at once, an addition from the next touch on. In
// SelfRemoval the front listener answers the first touch but gets no "front ended", while middle
// and back go on as before. In AddingAListenerInFront the first tap reads as if nothing had been
// added, and "newest" leads the second.
std::vector<MutationCase> mutationCases() {
    return {
        {"SelfRemoval",
         false,
         [](DispatchMutationScene& s) { s.dispatcher().removeEventListener(s.frontListener); },
         {"front began", "middle began", "back began", "middle ended", "back ended"},
         {"middle began", "back began", "middle ended", "back ended"}},
        {"RemovingTheNextListener",
         false,
         [](DispatchMutationScene& s) { s.dispatcher().removeEventListener(s.middleListener); },
         {"front began", "back began", "front ended", "back ended"},
         {"front began", "back began", "front ended", "back ended"}},
        {"RemovingAndReaddingTheNextListener",
         false,
         [](DispatchMutationScene& s) {
             // The pool has been drained by now and the dispatcher owns the listener, so without
             // this handle the removal could destroy it before it is added again.
             RefPtr<EventListener> keep(s.middleListener);
             s.dispatcher().removeEventListener(s.middleListener);
             // Adding it again makes it a newcomer: it sits out the touch being delivered and is
             // back in its old place for the second tap.
             s.dispatcher().addEventListenerWithSceneGraphPriority(s.middleListener, s.middle);
         },
         {"front began", "back began", "front ended", "back ended"},
         kEveryoneTaps},
        {"AddingAListenerInFront",
         false,
         [](DispatchMutationScene& s) { s.listenTouches(s.addNode(s.scene, 4, "newest"), true, false); },
         kEveryoneTaps,
         {"newest began", "front began", "middle began", "back began", "newest ended", "front ended",
          "middle ended", "back ended"}},
        {"AddingAFixedPriorityListenerBeforeEveryone",
         false,
         [](DispatchMutationScene& s) {
             // A negative priority comes before the listeners bound to nodes. As this one claims
             // and swallows, the second tap reaches nobody else.
             s.dispatcher().addEventListenerWithFixedPriority(s.makeTouchListener("fixed", true, true), -1);
         },
         kEveryoneTaps,
         {"fixed began", "fixed ended"}},
        {"RemovingEveryListener",
         false,
         [](DispatchMutationScene& s) { s.dispatcher().removeAllEventListeners(); },
         {"front began"},
         {}},
        {"CleaningUpTheNodeBehind",
         false,
         [](DispatchMutationScene& s) { s.back->removeFromParent(); },
         {"front began", "middle began", "front ended", "middle ended"},
         {"front began", "middle began", "front ended", "middle ended"}},
        // The node (and with it the listener's only other owner) goes while its callback runs.
        {"RemovingItsOwnNode",
         false,
         [](DispatchMutationScene& s) { s.front->removeFromParent(); },
         {"front began", "middle began", "back began", "middle ended", "back ended"},
         {"middle began", "back began", "middle ended", "back ended"}},
        // A swallowing listener that closes itself still takes the touch it answered.
        {"SwallowerRemovingItsOwnNode",
         true,
         [](DispatchMutationScene& s) { s.front->removeFromParent(); },
         {"front began"},
         {"middle began", "back began", "middle ended", "back ended"}},
    };
}

// The titles serve as test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(DuringTouchBegan, DispatchMutation, ::testing::ValuesIn(mutationCases()),
                         [](const auto& testCase) { return testCase.param.title; });

}  // namespace
}  // namespace engine::test
