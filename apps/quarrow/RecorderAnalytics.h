// The game's analytics calls, written by the desktop services' recorder once the analytics
// start command has made it.
#pragma once

#include "game/online/TraceMsgSender.h"

namespace platform {
class DesktopServices;
}

class RecorderAnalytics : public AnalyticsSdk {
public:
    explicit RecorderAnalytics(const platform::DesktopServices& services) : _services(services) {}

    void onEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;
    void onMissionBegin(const std::string& mission) override;
    void onMissionCompleted(const std::string& mission) override;
    void onChargeRequest(const std::string& orderId, const std::string& item, double amount,
                         const std::string& currency, double virtualAmount,
                         const std::string& paymentType) override;
    void onChargeSuccess(const std::string& orderId) override;
    std::string getDeviceId() override;

private:
    const platform::DesktopServices& _services;
};
