// Stands in for the game-analytics SDK: every call is appended as one JSON line to a file in
// the writable folder, {"time": <ms since 1970>, "call": "<name>", ...the call's fields}.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

inline constexpr const char* kAnalyticsFile = "analytics.jsonl";

class AnalyticsRecorder {
public:
    // Records {"call": "start", "deviceId": ...}.
    explicit AnalyticsRecorder(std::string deviceId);

    void onEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    void onMissionBegin(const std::string& mission);
    void onMissionCompleted(const std::string& mission);
    void onChargeRequest(const std::string& orderId, const std::string& item, double amount,
                         const std::string& currency, double virtualAmount, const std::string& paymentType);
    void onChargeSuccess(const std::string& orderId);
    const std::string& deviceId() const { return _deviceId; }

    static std::string filePath();

private:
    using Field = std::pair<std::string, std::string>;
    // Number fields are written as JSON numbers, the rest as strings.
    struct Fields {
        std::vector<Field> texts;
        std::vector<std::pair<std::string, double>> numbers;
        const std::map<std::string, std::string>* parameters = nullptr;
    };
    void record(const std::string& call, const Fields& fields);

    std::string _deviceId;
};

}  // namespace platform
