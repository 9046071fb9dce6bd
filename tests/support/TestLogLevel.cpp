// Linked into every test program: a passing run shows on standard error only the warnings and
// errors that nothing captured. Captured lines (LogCapture) are every line of every level.
#include "engine/core/Log.h"

namespace {

[[maybe_unused]] const bool kQuietTests = [] {
    engine::setLogLevel(engine::LogLevel::warning);
    return true;
}();

}  // namespace
