#include "StartupTimeline.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

double milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The process's start in milliseconds of the boot-time clock, from /proc/self/stat (field 22,
// in clock ticks: 10 ms steps). Negative when it cannot be read.
double processStartOnBootClock() {
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line)) return -1.0;
    // The command name (field 2) may hold spaces and parentheses: fields count from its end.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    // Field 3 is the first after the name; the start time is field 22.
    for (int index = 3; index < 22 && fields >> field; ++index) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1.0;
    const long perSecond = sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(perSecond) : -1.0;
}

double peakResidentMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

StartupTimeline::StartupTimeline() {
    const double nowBoot = milliseconds(CLOCK_BOOTTIME);
    const double nowMonotonic = milliseconds(CLOCK_MONOTONIC);
    const double startBoot = processStartOnBootClock();
    // Without the kernel's record the timeline starts here, in main.
    const double sinceStart = startBoot >= 0.0 && startBoot <= nowBoot ? nowBoot - startBoot : 0.0;
    _processStartMs = nowMonotonic - sinceStart;
    mark("main");
}

void StartupTimeline::mark(std::string step) {
    _marks.push_back({std::move(step), milliseconds(CLOCK_MONOTONIC) - _processStartMs,
                      milliseconds(CLOCK_PROCESS_CPUTIME_ID), peakResidentMb()});
}

std::string StartupTimeline::summary() const {
    std::string out;
    for (const Mark& mark : _marks) {
        char part[160];
        std::snprintf(part, sizeof part, "%s%s %.0f ms (cpu %.0f, %.0f MB)", out.empty() ? "" : ", ",
                      mark.step.c_str(), mark.wallMs, mark.cpuMs, mark.peakMb);
        out += part;
    }
    return out;
}
