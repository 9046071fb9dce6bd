// Shared handling of actions that have no meaningful reverse: they say so once and run forward.
#pragma once

namespace engine::detail {

// Logs, once per process for each action name, that its reverse is a plain copy.
void logReverseIsClone(const char* actionName);
// Forgets which names were logged, so that a test sees the first line again.
void forgetReversesSaidToBeCopies();

}  // namespace engine::detail
