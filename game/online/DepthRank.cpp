/*
 * Supplies RankList with the dig-depth board for refreshing, taking replies and uploading. The
 * class adds no state of its own beyond the shared instance pointer.
 */
#include "game/online/DepthRank.h"

#include <memory>

#include "game/base/EventNames.h"
#include "game/base/GameObjects.h"
#include "game/world/MapControlor.h"

namespace {

constexpr RankList::Board kDepthBoard{5,
                                      events::kDepthRankTop,
                                      events::kDepthRankSelf,
                                      events::kDepthRankUpload,
                                      events::kDepthRankUpdated,
                                      "DigDepth#%d"};

DepthRank* s_instance = nullptr;

}  // namespace

DepthRank* DepthRank::getInstance() {
    return GameObjects::instance(s_instance, "DepthRank",
                                 [] { return std::unique_ptr<DepthRank>(new DepthRank()); });
}

void DepthRank::destroyInstance() { GameObjects::destroy(s_instance); }

void DepthRank::update() { requestUpdate(kDepthBoard); }

// Must name the same board as update, whose request this reply answers.
void DepthRank::updateCallBack(const std::string& reply) { takeTopList(kDepthBoard, reply); }

void DepthRank::uploadData() {
    // The cast drops the fraction, so a position of 12.9 is uploaded as 12.
    uploadScore(kDepthBoard, static_cast<int>(MapControlor::getInstance()->getDigPosition()));
}
