// The bottom of the hole: a heap of dirt and a bottom picture that change at every stroke and
// take the colours of the ground being dug.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class ColorWithLightSprite;
namespace engine {
class Sprite;
}

class HoleBottomView : public engine::Node {
public:
    static HoleBottomView* create();
    bool init() override;

    // The next heap and bottom pictures, coloured after the ground at the dig position.
    void changeView();

    virtual int getBottomIndex() const { return _bottomIndex; }
    virtual std::string getBottomPattern() const { return _bottomPattern; }
    ColorWithLightSprite* getBottom() const { return _bottom; }
    ColorWithLightSprite* getHeap() const { return _heap; }
    engine::Sprite* getShadow() const { return _shadow; }

    // Shared by every view for the process: the heap alternates between its two pictures.
    static int getHeapIndex();
    static void setHeapIndex(int index);

protected:
    HoleBottomView() = default;

private:
    int _bottomIndex = 0;
    std::string _bottomPattern = "123432";
    ColorWithLightSprite* _bottom = nullptr;
    ColorWithLightSprite* _heap = nullptr;
    engine::Sprite* _shadow = nullptr;
};
