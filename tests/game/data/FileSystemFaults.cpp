// The calls are taken over by defining them in the test program, which the dynamic linker
// prefers to the C library; the real ones are found with dlsym(RTLD_NEXT). Unarmed threads pass
// straight through.
#include "tests/game/data/FileSystemFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace file_faults {
namespace {

// Plain values, so that calls made while a thread is torn down never meet a destroyed object;
// the journal is touched only while armed.
thread_local bool t_armed = false;
thread_local Fault t_fault = Fault::None;
thread_local int t_at = 0;
thread_local int t_count = 0;

std::vector<std::string>& journalOfThisThread() {
    thread_local std::vector<std::string> seen;
    return seen;
}

enum class Verdict { Proceed, Fail, Crash };

Verdict judge(const char* call) {
    if (!t_armed) return Verdict::Proceed;
    journalOfThisThread().emplace_back(call);
    if (++t_count != t_at) return Verdict::Proceed;
    if (t_fault == Fault::Fail) return Verdict::Fail;
    if (t_fault == Fault::Crash) return Verdict::Crash;
    return Verdict::Proceed;
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);

struct Nothing {
    void operator()() const {}
};

// Runs `call`, unless this is the armed step: then the step fails (EIO, -1) or the process ends
// there. `beforeFailing` and `beforeCrashing` do what such a step still does to the file system.
template <typename Call, typename BeforeFailing = Nothing, typename BeforeCrashing = Nothing>
auto guarded(const char* step, Call call, BeforeFailing beforeFailing = {},
             BeforeCrashing beforeCrashing = {}) -> decltype(call()) {
    switch (judge(step)) {
        case Verdict::Fail:
            beforeFailing();
            errno = EIO;
            return -1;
        case Verdict::Crash:
            beforeCrashing();
            std::_Exit(0);
        case Verdict::Proceed:
            break;
    }
    return call();
}

int openWith(OpenFunction realOpen, const char* path, int flags, mode_t mode) {
    return guarded("open", [&] { return realOpen(path, flags, mode); });
}

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

void arm(Fault fault, int at) {
    journalOfThisThread().clear();
    t_fault = fault;
    t_at = at;
    t_count = 0;
    t_armed = true;
}

void disarm() { t_armed = false; }

std::vector<std::string> journal() { return journalOfThisThread(); }

}  // namespace file_faults

using file_faults::guarded;
using file_faults::Nothing;

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = file_faults::modeArgument(flags, arguments);
    va_end(arguments);
    static const auto realOpen = file_faults::real<file_faults::OpenFunction>("open");
    return file_faults::openWith(realOpen, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = file_faults::modeArgument(flags, arguments);
    va_end(arguments);
    static const auto realOpen64 = file_faults::real<file_faults::OpenFunction>("open64");
    return file_faults::openWith(realOpen64, path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    static const auto realWrite = file_faults::real<ssize_t (*)(int, const void*, size_t)>("write");
    return guarded(
        "write", [&] { return realWrite(fd, bytes, size); }, Nothing{},
        [&] { realWrite(fd, bytes, size / 2); });  // a crash tears the write
}

int fsync(int fd) {
    static const auto realFsync = file_faults::real<int (*)(int)>("fsync");
    return guarded("fsync", [&] { return realFsync(fd); });
}

int close(int fd) {
    static const auto realClose = file_faults::real<int (*)(int)>("close");
    // The descriptor is gone even when close reports an error.
    return guarded(
        "close", [&] { return realClose(fd); }, [&] { realClose(fd); });
}

int rename(const char* from, const char* to) noexcept {
    static const auto realRename = file_faults::real<int (*)(const char*, const char*)>("rename");
    return guarded("rename", [&] { return realRename(from, to); });
}

}  // extern "C"
