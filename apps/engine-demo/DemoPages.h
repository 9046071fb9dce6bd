// The engine demo's pages: one scene per node kind (and one with everything), the living
// reference of what each node draws. Screenshot tests capture them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace demo {

struct Page {
    std::string name;
    std::string description;
    std::function<engine::Scene*()> build;
};

// Loads the demo's sheet into the frame cache (pages call it themselves).
void loadSharedAssets();
const std::vector<Page>& pages();
// Null when there is no such page.
const Page* findPage(const std::string& name);

}  // namespace demo
