// What an asset manager reports while it checks and updates, one event per step. Events reach
// EventListenerAssetsManager listeners through the director's event dispatcher.
#pragma once

#include <string>

#include "engine/event/EventCustom.h"

namespace engine {

class AssetsManager;

// Lives only during delivery; copy what you need.
class EventAssetsManager : public EventCustom {
public:
    enum class EventCode {
        ErrorNoLocalManifest,
        ErrorDownloadManifest,
        ErrorParseManifest,
        NewVersionFound,
        AlreadyUpToDate,
        // After each file: the version file and the manifest carry their own ids (see
        // AssetsManager::kVersionFileId, kManifestFileId), assets their path.
        UpdateProgression,
        AssetUpdated,
        ErrorUpdating,
        UpdateFinished,
        UpdateFailed,
        ErrorDecompress,
    };

    struct Details {
        std::string assetId;
        // Why something failed; empty otherwise.
        std::string message;
        // 0 to 100, by bytes and by files of the current run.
        float percent = 0.0f;
        float percentByFile = 0.0f;
    };

    EventAssetsManager(const std::string& eventName, AssetsManager* manager, EventCode code, Details details);

    EventCode getEventCode() const { return _code; }
    AssetsManager* getAssetsManager() const { return _manager; }
    const std::string& getAssetId() const { return _details.assetId; }
    const std::string& getMessage() const { return _details.message; }
    float getPercent() const { return _details.percent; }
    float getPercentByFile() const { return _details.percentByFile; }

private:
    AssetsManager* _manager;
    EventCode _code;
    Details _details;
};

const char* toString(EventAssetsManager::EventCode code);

}  // namespace engine
