/*
 * Keeps one random identity in a file in the writable folder. A stored text is trimmed and checked
 * for its form; if it is missing or malformed, a new identity is drawn and written in its place.
 */
#include "platform/desktop/InstallationId.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

bool isWellFormed(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string freshId() {
    std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    // The mask keeps the low four bits, so a draw ending in binary 1011 gives index 11, the digit
    // 'b'.
    for (int i = 0; i < 32; ++i) id.push_back(kDigits[device() & 0xFU]);
    return id;
}

}  // namespace

std::string installationId() {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kInstallationIdFile;
    // The file holds the id and a newline, 33 characters, so trailing whitespace must go before
    // the 32-character check.
    std::string stored = files->isFileExist(path) ? files->getStringFromFile(path) : std::string{};
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
    if (isWellFormed(stored)) return stored;
    // An absent or blank file brings no warning, only malformed content does.
    if (!stored.empty())
        engine::logWarning("installation id in %s is unreadable; making a new one", path.c_str());

    std::string id = freshId();
    if (!files->writeStringToFile(id + "\n", path)) {
        engine::logWarning("installation id could not be kept in %s; it changes with the next run",
                           path.c_str());
    }
    return id;
}

}  // namespace platform
