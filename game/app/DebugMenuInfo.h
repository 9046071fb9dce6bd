// One entry of the developer menu: the label of its button and what a click on it runs.
#pragma once

#include <functional>
#include <string>

struct DebugMenuInfo {
    std::string name;
    std::function<void()> command;
};
