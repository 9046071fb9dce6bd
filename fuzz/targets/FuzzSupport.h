// What the fuzz targets share: quiet logs, a scratch writable folder, and splitting one input
// into the parts a target needs.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "fuzz/targets/FuzzTargets.h"

namespace quarrow_fuzz {

// Once per process: logs go nowhere (millions of runs), the writable folder is a fresh
// temporary one and nothing is looked up outside it.
void prepareEngine();

std::string asText(Bytes input);

// The text up to the first newline, and the rest: a target reads "what to ask" and "what to
// read" from one input.
std::pair<std::string, std::string> splitFirstLine(std::string_view text);

// Aborts with the message: how a target reports a broken promise of the code it drives
// (libFuzzer keeps the input, the regression test fails).
[[noreturn]] void fail(const char* what);

}  // namespace quarrow_fuzz
