/*
 * Keeps a process-wide set of action names so that the reverse warning appears once for each name
 * until the set is cleared.
 */
#include "engine/action/detail/ReverseFallback.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {

std::set<std::string, std::less<>>& namesLogged() {
    static std::set<std::string, std::less<>> names;
    return names;
}

}  // namespace

void logReverseIsClone(const char* actionName) {
    // insert() reports false in .second when the name was already there.
    if (!namesLogged().insert(actionName).second) return;
    logWarning(
        "%s::reverse: an absolute action cannot run backwards without knowing its start; "
        "the reverse is a copy that runs forward",
        actionName);
}

void forgetReversesSaidToBeCopies() { namesLogged().clear(); }

}  // namespace engine::detail
