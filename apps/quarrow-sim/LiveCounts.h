// What a long run must keep bounded, sampled between frames: the scene's nodes, every engine
// object still alive, the registered listeners, the running actions and the process's memory.
// A count that climbs while the same screens repeat is a leak that ends no test.
#pragma once

#include <cstddef>

namespace sim {

class JsonLine;

struct LiveCounts {
    std::size_t sceneNodes = 0;     // reachable from the running scene, the scene included
    std::size_t liveObjects = 0;    // every reference-counted engine object not yet destroyed
    std::size_t listeners = 0;      // registered with the director's event dispatcher
    std::size_t actions = 0;        // running in the director's action manager
    std::size_t heapBytes = 0;      // handed out by the allocator and not freed
    std::size_t residentBytes = 0;  // the process's resident set

    static LiveCounts sample();
    void addTo(JsonLine& line) const;
};

}  // namespace sim
