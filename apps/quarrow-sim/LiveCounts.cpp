/*
 * Takes one snapshot of engine and memory figures and writes it out as fields of a JSON line.
 * sample() fills the struct from the director, the reference counter and the process itself, and
 * addTo() later copies it into a line that the caller owns. Nothing is remembered between samples,
 * so growth shows only when lines are compared.
 */
#include "apps/quarrow-sim/LiveCounts.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "apps/quarrow-sim/JsonLines.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__. The tests
// are nested because a preprocessor without __has_feature cannot parse a call to it.
#define QUARROW_SIM_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUARROW_SIM_UNDER_ASAN 1
#endif
#ifdef QUARROW_SIM_UNDER_ASAN
// The runtime exports it; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace sim {
namespace {

// A node counts itself, then adds its subtrees: a scene with two children, one of which has a
// child, gives 1 + 2 + 1 = 4.
std::size_t countNodes(const engine::Node& node) {
    std::size_t count = 1;
    for (const engine::Node* child : node.getChildren()) {
        if (child != nullptr) count += countNodes(*child);
    }
    return count;
}

std::size_t heapInUse() {
#ifdef QUARROW_SIM_UNDER_ASAN
    // ASan's allocator replaces malloc's, so glibc's figures would stay at zero.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out the large blocks that malloc maps separately; hblkhd adds them.
    return info.uordblks + info.hblkhd;
#endif
}

std::size_t residentSet() {
    // statm counts pages: total size, then resident.
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0;
    std::size_t resident = 0;
    // An unreadable statm gives 0, which means unknown here.
    if (!(statm >> total >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

long long asNumber(std::size_t value) { return static_cast<long long>(value); }

}  // namespace

LiveCounts LiveCounts::sample() {
    LiveCounts counts;
    auto* director = engine::Director::getInstance();
    // Without a running scene sceneNodes keeps its 0.
    if (const engine::Scene* scene = director->getRunningScene()) counts.sceneNodes = countNodes(*scene);
    counts.liveObjects = engine::Ref::liveCount();
    counts.listeners = director->getEventDispatcher()->getListenerCount();
    counts.actions = director->getActionManager()->getNumberOfRunningActions();
    counts.heapBytes = heapInUse();
    counts.residentBytes = residentSet();
    return counts;
}

void LiveCounts::addTo(JsonLine& line) const {
    line.add("sceneNodes", asNumber(sceneNodes))
        .add("liveObjects", asNumber(liveObjects))
        .add("listeners", asNumber(listeners))
        .add("actions", asNumber(actions))
        .add("heapBytes", asNumber(heapBytes))
        .add("residentBytes", asNumber(residentBytes));
}

}  // namespace sim
