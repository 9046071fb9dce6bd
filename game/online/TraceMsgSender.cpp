/*
 * Forwards game moments to the installed analytics SDK, which sits in one slot shared by all
 * calls; while the slot is empty, reports are dropped.
 */
#include "game/online/TraceMsgSender.h"

#include <cstdio>
#include <utility>

namespace {

// Returned by reference so that setAnalyticsSdk can exchange the content.
std::shared_ptr<AnalyticsSdk>& sdkSlot() {
    static std::shared_ptr<AnalyticsSdk> sdk;
    return sdk;
}

}  // namespace

std::shared_ptr<AnalyticsSdk> TraceMsgSender::setAnalyticsSdk(std::shared_ptr<AnalyticsSdk> sdk) {
    return std::exchange(sdkSlot(), std::move(sdk));
}

void TraceMsgSender::gotProp(const std::string& name) {
    // The local copy keeps the SDK alive through all three calls, even if it is replaced
    // meanwhile.
    const std::shared_ptr<AnalyticsSdk> sdk = sdkSlot();
    if (!sdk) return;
    sdk->onMissionBegin(name);
    sdk->onMissionCompleted(name);
    sdk->onEvent(name, {});
}

void TraceMsgSender::useBomb(int count) {
    const std::shared_ptr<AnalyticsSdk> sdk = sdkSlot();
    if (!sdk) return;
    // The order id is a formatted text of at most 119 characters, like every formatted text.
    char orderId[120];
    // Request and success must carry the same id; device "abc" and count 3 give "abc3".
    std::snprintf(orderId, sizeof orderId, "%s%d", sdk->getDeviceId().c_str(), count);
    sdk->onChargeRequest(orderId, "Bomb", 1.0, "CNY", 1.0, "AD");
    sdk->onChargeSuccess(orderId);
    sdk->onEvent("Bomb", {});
}
