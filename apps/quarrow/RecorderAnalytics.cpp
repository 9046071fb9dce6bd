/*
 * Hands each of the game's analytics calls to the recorder that the desktop services own, and
 * drops the call while there is none. Nothing is queued, so a dropped event is not sent later.
 */
#include "RecorderAnalytics.h"

#include "platform/desktop/DesktopServices.h"

// Calls made before the analytics were started have nowhere to go, as on a phone.
void RecorderAnalytics::onEvent(const std::string& name,
                                const std::map<std::string, std::string>& parameters) {
    // The recorder is looked up on every call, not kept, because it may appear after this object
    // is built. The services are held by reference and must outlive it.
    if (auto* recorder = _services.analytics()) recorder->onEvent(name, parameters);
}

void RecorderAnalytics::onMissionBegin(const std::string& mission) {
    if (auto* recorder = _services.analytics()) recorder->onMissionBegin(mission);
}

void RecorderAnalytics::onMissionCompleted(const std::string& mission) {
    if (auto* recorder = _services.analytics()) recorder->onMissionCompleted(mission);
}

void RecorderAnalytics::onChargeRequest(const std::string& orderId, const std::string& item, double amount,
                                        const std::string& currency, double virtualAmount,
                                        const std::string& paymentType) {
    if (auto* recorder = _services.analytics())
        recorder->onChargeRequest(orderId, item, amount, currency, virtualAmount, paymentType);
}

void RecorderAnalytics::onChargeSuccess(const std::string& orderId) {
    if (auto* recorder = _services.analytics()) recorder->onChargeSuccess(orderId);
}

std::string RecorderAnalytics::getDeviceId() {
    auto* recorder = _services.analytics();
    // Without a recorder the id is empty, so callers must accept an empty string.
    return recorder ? recorder->deviceId() : std::string();
}
