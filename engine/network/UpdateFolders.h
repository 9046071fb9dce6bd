// The folders of a hot update, side by side in writable storage, and the moves between them that
// make an update all or nothing. Beside the storage folder (the set in use) live the next set
// while it is assembled ("<storage>.staging"), the set being replaced while the switch runs
// ("<storage>.previous") and a set put out of use, kept for a look by hand ("<storage>.set-aside").
// No asset path can reach them: assets stay inside the storage folder.
#pragma once

#include <optional>
#include <string>

#include "engine/network/Manifest.h"

namespace engine {

class UpdateFolders {
public:
    // The manifest that describes a set, inside its folder; written last when a set is assembled.
    static constexpr const char* kManifestName = "project.manifest";

    // `storagePath` with or without its trailing '/'.
    explicit UpdateFolders(const std::string& storagePath);

    // Each ends with '/'.
    const std::string& live() const { return _live; }
    const std::string& staging() const { return _staging; }
    const std::string& previous() const { return _previous; }
    const std::string& setAside() const { return _setAside; }

    // What a crash during a switch left behind, put right: a complete staged set whose switch was
    // cut short goes in; otherwise the previous set comes back. A leftover previous set goes.
    void recover() const;

    // The manifest of the set in use; nothing when there is none. A manifest that cannot be read
    // would leave the set stuck (no update could trust or replace it): the whole set is set
    // aside with a log line and an empty folder takes its place.
    std::optional<Manifest> readLiveManifest() const;
    // Moves the set in use aside (replacing an earlier set-aside one) and leaves an empty folder.
    void setLiveAside(const std::string& why) const;

    // Replaces the set in use by the staged one: two renames, which recover() completes or undoes
    // if the process dies between them. False (with a log line) when the set in use stays.
    bool switchIn() const;

    // True when the manifest of `folder` (one of the above) reads as a manifest.
    static bool holdsReadableManifest(const std::string& folder);

private:
    std::string _live;
    std::string _staging;
    std::string _previous;
    std::string _setAside;
};

// The manifest in the file at `path` (read through FileUtils and its read hook). Nothing when the
// file is missing; nothing, with one log line naming `what` and the reason, when it is unusable.
std::optional<Manifest> readManifestFile(const std::string& path, const char* what);

}  // namespace engine
