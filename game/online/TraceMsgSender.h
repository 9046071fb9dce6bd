// Reports game moments to the analytics SDK: gifts found, first play and the end of the map as
// missions, and every bomb as a virtual purchase paid by watching an ad.
#pragma once

#include <map>
#include <memory>
#include <string>

// The analytics SDK's calls. The host installs the platform's SDK (on a computer, its recorder);
// without one the reports go nowhere.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void onEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
    virtual void onMissionBegin(const std::string& mission) = 0;
    virtual void onMissionCompleted(const std::string& mission) = 0;
    virtual void onChargeRequest(const std::string& orderId, const std::string& item, double amount,
                                 const std::string& currency, double virtualAmount,
                                 const std::string& paymentType) = 0;
    virtual void onChargeSuccess(const std::string& orderId) = 0;
    virtual std::string getDeviceId() = 0;
};

class TraceMsgSender {
public:
    TraceMsgSender() = delete;

    // Installs the SDK; null removes it. Returns the previous one.
    static std::shared_ptr<AnalyticsSdk> setAnalyticsSdk(std::shared_ptr<AnalyticsSdk> sdk);

    // Mission begin and completed with `name`, then an event `name` without parameters.
    static void gotProp(const std::string& name);
    // A charge of one "Bomb" for 1.0 CNY paid by "AD", its success, then the event "Bomb".
    // `count` is the player's bomb use count after this use.
    static void useBomb(int count);
};
