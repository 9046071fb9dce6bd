/*
 * Builds the event an asset manager sends and gives each event code a short fixed text. The event
 * name passed to EventCustom is what ties it to listeners; the manager is kept as a plain pointer,
 * so the event does not keep it alive.
 */
#include "engine/network/EventAssetsManager.h"

#include <utility>

namespace engine {

// `details` comes by value and is moved in, so a temporary's strings are not copied.
EventAssetsManager::EventAssetsManager(const std::string& eventName, AssetsManager* manager, EventCode code,
                                       Details details)
    : EventCustom(eventName), _manager(manager), _code(code), _details(std::move(details)) {}

const char* toString(EventAssetsManager::EventCode code) {
    using Code = EventAssetsManager::EventCode;
    // Without a default case, compilers that check switches can warn when a new code has no text
    // here.
    switch (code) {
        case Code::ErrorNoLocalManifest:
            return "no local manifest";
        case Code::ErrorDownloadManifest:
            return "manifest download failed";
        case Code::ErrorParseManifest:
            return "manifest parse failed";
        case Code::NewVersionFound:
            return "new version found";
        case Code::AlreadyUpToDate:
            return "already up to date";
        case Code::UpdateProgression:
            return "update progression";
        case Code::AssetUpdated:
            return "asset updated";
        case Code::ErrorUpdating:
            return "error updating";
        case Code::UpdateFinished:
            return "update finished";
        case Code::UpdateFailed:
            return "update failed";
        case Code::ErrorDecompress:
            return "decompression error";
    }
    return "unknown";
}

}  // namespace engine
