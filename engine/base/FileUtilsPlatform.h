// The operating-system calls behind FileUtils (POSIX: desktop, phones, the web build): whole-file
// reads, durable atomic writes and the per-user data folder. Private to engine/base.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Data.h"

namespace engine::file_platform {

// On failure `reason` says why (the caller adds the path to its log line).
bool readWholeFile(const std::string& path, Data& out, std::string& reason);
// Temporary file beside `path`, fsync, rename over `path`, fsync of the folder. The temporary
// file is removed again on failure.
bool writeFileAtomically(const std::string& path, const Data& data, std::string& reason);
// Full paths of the temporary files in `folder` that writes left when their process ended before
// the rename (a crash, a power cut). Those of a process still running may still be written and
// are not listed.
std::vector<std::string> leftoverTemporaries(const std::string& folder);

// The platform's per-user data folder with `appName` below it (not created). `note` is set
// when a fallback had to be used.
std::string defaultDataFolder(const std::string& appName, std::string& note);

}  // namespace engine::file_platform
