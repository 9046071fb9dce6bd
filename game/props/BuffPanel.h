// The buff HUD: the current buff's icon, life bar and pulsing tip, with small icons of the buffs
// waiting behind it; it pops in from the middle of the screen when a buff arrives.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

class BuffPanel : public engine::Node {
public:
    static BuffPanel* create();
    bool init() override;

    void onBuffChange();
    void onLangChange();

    engine::Sprite* getIcon() const { return _icon; }
    engine::ProgressTimer* getProgress() const { return _progress; }
    engine::Label* getTipLabel() const { return _tipLabel; }
    engine::Node* getQueueNode() const { return _queueNode; }

protected:
    BuffPanel() = default;

private:
    void setTip();

    engine::Sprite* _icon = nullptr;
    engine::ProgressTimer* _progress = nullptr;
    engine::Label* _tipLabel = nullptr;
    engine::Node* _queueNode = nullptr;
};
