// Fault injection for the file-system calls that saving makes (open, write, fsync, close,
// rename): the calls of one thread are counted, and a chosen one fails or ends the process.
#pragma once

#include <string>
#include <vector>

namespace file_faults {

enum class Fault {
    None,   // only count
    Fail,   // the call fails with EIO (a close still releases its descriptor)
    Crash,  // the process ends at once, as in a power cut; a write puts half its bytes first
};

// From now on, on the calling thread: call number `at` (from 1) meets `fault`.
void arm(Fault fault, int at);
void disarm();
// The calls seen since arm(), by name ("open", "write", ...).
std::vector<std::string> journal();

}  // namespace file_faults
