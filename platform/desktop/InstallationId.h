// A stable identity of this installation: made once at random, kept in the writable folder.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* kInstallationIdFile = "installation-id";

// 32 lower-case hexadecimal digits. The same on every call and every run while the file stays;
// when the file cannot be written the identity still comes back, logged as not kept.
std::string installationId();

}  // namespace platform
