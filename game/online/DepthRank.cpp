#include "game/online/DepthRank.h"

#include <memory>

#include "game/base/EventNames.h"
#include "game/world/MapControlor.h"

namespace {

constexpr RankList::Board kDepthBoard{5,
                                      events::kDepthRankTop,
                                      events::kDepthRankSelf,
                                      events::kDepthRankUpload,
                                      events::kDepthRankUpdated,
                                      "DigDepth#%d"};

std::unique_ptr<DepthRank>& instance() {
    static std::unique_ptr<DepthRank> board;
    return board;
}

}  // namespace

DepthRank* DepthRank::getInstance() {
    if (!instance()) instance().reset(new DepthRank());
    return instance().get();
}

void DepthRank::destroyInstance() { instance().reset(); }

void DepthRank::update() { requestUpdate(kDepthBoard); }

void DepthRank::updateCallBack(const std::string& reply) { takeTopList(kDepthBoard, reply); }

void DepthRank::uploadData() {
    uploadScore(kDepthBoard, static_cast<int>(MapControlor::getInstance()->getDigPosition()));
}
