// Where the desktop program's start-up time goes: the wall and CPU time at each step from the
// moment the process began, logged as one line once the first frame is out. The start counts
// from the kernel's record of the process, so loading the shared libraries is counted too.
#pragma once

#include <string>
#include <vector>

class StartupTimeline {
public:
    StartupTimeline();

    // Milliseconds since the process began, CPU milliseconds of all its threads so far, and the
    // peak of its resident memory so far.
    struct Mark {
        std::string step;
        double wallMs = 0.0;
        double cpuMs = 0.0;
        double peakMb = 0.0;
    };
    void mark(std::string step);
    const std::vector<Mark>& marks() const { return _marks; }
    // "window 182 ms (cpu 95, 61 MB), game 254 ms (cpu 160, 98 MB), ...": each step's end, since
    // the start.
    std::string summary() const;

private:
    std::vector<Mark> _marks;
    // Wall milliseconds of the monotonic clock at which the process began.
    double _processStartMs = 0.0;
};
