#include "game/base/GameObjects.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

using HeldList = std::vector<std::unique_ptr<GameObjects::Held>>;

struct Owner {
    HeldList held;

    void destroyAll() {
        // One at a time and out of the list before it goes: a destructor may make or destroy
        // other objects, which changes the list under us.
        while (!held.empty()) {
            std::unique_ptr<GameObjects::Held> last = std::move(held.back());
            held.pop_back();
            last.reset();
        }
    }
};

Owner& owner() {
    // Never destroyed, like the director: at the end of the process the engine's own statics
    // (the file utilities, the caches) may already be gone, and the objects' destructors reach
    // them. The operating system takes the objects back.
    static auto* instance = new Owner();
    return *instance;
}

}  // namespace

void GameObjects::hold(std::unique_ptr<Held> held) {
    HeldList& list = owner().held;
    // Two objects behind one slot would leave the first unreachable yet alive.
    assert(std::none_of(list.begin(), list.end(),
                        [&held](const std::unique_ptr<Held>& h) { return h->slot() == held->slot(); }));
    list.push_back(std::move(held));
}

void GameObjects::destroyHeld(const void* slot) {
    HeldList& list = owner().held;
    auto found = std::find_if(list.begin(), list.end(),
                              [slot](const std::unique_ptr<Held>& held) { return held->slot() == slot; });
    if (found == list.end()) return;
    std::unique_ptr<Held> going = std::move(*found);
    list.erase(found);
    going.reset();
}

void GameObjects::resetAll() { owner().destroyAll(); }

std::vector<std::string> GameObjects::liveNames() {
    std::vector<std::string> names;
    for (const auto& held : owner().held) names.emplace_back(held->name());
    return names;
}
