#include "game/online/APMRank.h"

#include <memory>

#include "game/base/EventNames.h"
#include "game/online/GameTracer.h"

namespace {

constexpr RankList::Board kApmBoard{6,
                                    events::kApmRankTop,
                                    events::kApmRankSelf,
                                    events::kApmRankUpload,
                                    events::kApmRankUpdated,
                                    "ClickSpeed#%d"};

std::unique_ptr<APMRank>& instance() {
    static std::unique_ptr<APMRank> board;
    return board;
}

}  // namespace

APMRank* APMRank::getInstance() {
    if (!instance()) instance().reset(new APMRank());
    return instance().get();
}

void APMRank::destroyInstance() { instance().reset(); }

void APMRank::update() { requestUpdate(kApmBoard); }

void APMRank::updateCallBack(const std::string& reply) { takeTopList(kApmBoard, reply); }

void APMRank::uploadData() { uploadScore(kApmBoard, GameTracer::getInstance()->getTopSpeed()); }
