#include "engine/action/detail/ReverseFallback.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

void logReverseIsClone(const char* actionName) {
    static std::set<std::string, std::less<>> warned;
    if (!warned.insert(actionName).second) return;
    log("%s::reverse: an absolute action cannot run backwards without knowing its start; "
        "the reverse is a copy that runs forward",
        actionName);
}

}  // namespace engine::detail
