/*
 * Binds the shared RankList logic to the click-speed board: each request, reply and upload passes
 * the same board constant, so they agree on id and event names.
 */
#include "game/online/APMRank.h"

#include <memory>

#include "game/base/EventNames.h"
#include "game/base/GameObjects.h"
#include "game/online/GameTracer.h"

namespace {

constexpr RankList::Board kApmBoard{6,
                                    events::kApmRankTop,
                                    events::kApmRankSelf,
                                    events::kApmRankUpload,
                                    events::kApmRankUpdated,
                                    "ClickSpeed#%d"};

APMRank* s_instance = nullptr;

}  // namespace

// The lambda calls new itself because std::make_unique could not reach the private constructor.
APMRank* APMRank::getInstance() {
    return GameObjects::instance(s_instance, "APMRank",
                                 [] { return std::unique_ptr<APMRank>(new APMRank()); });
}

void APMRank::destroyInstance() { GameObjects::destroy(s_instance); }

void APMRank::update() { requestUpdate(kApmBoard); }

void APMRank::updateCallBack(const std::string& reply) { takeTopList(kApmBoard, reply); }

// Reads the best speed at the moment of the call.
void APMRank::uploadData() { uploadScore(kApmBoard, GameTracer::getInstance()->getTopSpeed()); }
