// The placeholder view of a loading screen: it listens to the loading progress and shows
// nothing of it yet.
#pragma once

#include "engine/scene/Node.h"

class DefaultLoading : public engine::Node {
public:
    static DefaultLoading* create();
    bool init() override;
    void onExit() override;

protected:
    DefaultLoading() = default;
};
