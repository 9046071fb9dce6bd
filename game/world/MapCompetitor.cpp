// The competitor on the map: placed, moved by its pace model, retired when overtaken or too far
// ahead, and brought back after a pause.
#include <algorithm>
#include <cstdlib>

#include "game/base/TypedEvents.h"
#include "game/data/UserData.h"
#include "game/nodes/BoundLessContainer.h"
#include "game/world/MapControlor.h"
#include "game/world/OverStepAI.h"

namespace {

constexpr const char* kFirstCompetitorKey = "firstNPC";
// A new competitor (after the first) starts this many metres below the player, plus up to
// kNewCompetitorSpread more.
constexpr float kNewCompetitorDepth = 300.0f;
constexpr long kNewCompetitorSpread = 400;
// While the competitor is within this many metres below the screen's bottom edge, or on screen,
// the HUD's "competitor below" tip is hidden: the marker itself is about to show.
constexpr float kOverStepViewMargin = 25.0f;

}  // namespace

float MapControlor::getDistanceToNPC() {
    const int npc = getCursor("npc");
    if (npc == -1) return 0.0f;
    return static_cast<float>(item(npc).position) - _mapPosition;
}

void MapControlor::initNPC() {
    const int npc = getCursor("npc");
    if (npc == -1) return;
    item(npc).position =
        static_cast<int>(std::max(_mapPosition, _npcStartPosition) + _npcDistanceMax + 1000.0f);
    updateNPC(0.0f);
}

void MapControlor::updateNPC(float dt) {
    const int npc = getCursor("npc");
    if (npc == -1) return;
    if (_mapPosition < _npcStartPosition) return;
    if (_npcWaitTime > 0.0f) {
        _npcWaitTime -= dt;
        return;
    }
    const float advance = competitorAI().step(dt);
    const auto p = static_cast<float>(item(npc).position);
    UserData* userData = UserData::getInstance();

    if (p <= 0.0f) {
        if (!userData->getBoolByTag(kFirstCompetitorKey, false)) {
            userData->setBoolByTag(kFirstCompetitorKey, true);
            competitorAI().changeNPC(_npcFirstAppearAI);
            item(npc).position = static_cast<int>(_npcFirstAppearPosition);
        } else {
            competitorAI().changeNPC("");
            item(npc).position = static_cast<int>(_mapPosition + kNewCompetitorDepth +
                                                  static_cast<float>(lrand48() % kNewCompetitorSpread));
        }
        events::send(events::kUpdateNpcDistance);
    } else if (p < getScreenTopMapPosition() || p > _mapPosition + _npcDistanceMax) {
        if (p < getScreenTopMapPosition()) events::send(events::kBreakOverStepLine);
        item(npc).position = -1;
        _npcWaitTime =
            userData->getBoolByTag(kFirstCompetitorKey, false)
                ? _npcIntervalMin + (_npcIntervalMax - _npcIntervalMin) * static_cast<float>(drand48())
                : 0.0f;
    } else {
        item(npc).position = static_cast<int>(p + advance);
        events::send(events::kUpdateNpcDistance);
    }

    const auto q = static_cast<float>(item(npc).position);
    events::send(q < getScreenBottomMapPosition() + kOverStepViewMargin ? events::kHideOverStepView
                                                                        : events::kShowOverStepView);
    if (BoundLessContainer* effect = getLayer("effect")) {
        if (engine::Node* marker = effect->getChildByTag(npc))
            marker->setPositionY(getViewPositionFromMap(q));
    }
}
