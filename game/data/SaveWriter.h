// The thread that puts the game's saved files on disk, so that a save costs the frame that asks
// for it no more than taking a snapshot of the text.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Writes run one at a time, in the order their files were first asked for. A newer snapshot of
// a file whose older one is still waiting takes its place (the older one would be overwritten
// at once anyway); one already being written finishes first. So the file on disk only ever
// moves forward. The thread starts with the first write; a process that cannot start it writes
// on the caller's thread instead.
class SaveWriter {
public:
    // Runs on the writer thread. True when the file was written; otherwise `reason` says why.
    using Job = std::function<bool(std::string& reason)>;

    SaveWriter() = default;
    // Finishes every waiting write, then ends the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Hands a write of the file `path` over and returns at once.
    void submit(const std::string& path, Job job);
    // Writes on the calling thread, after everything handed over before.
    bool writeNow(const std::string& path, const Job& job);
    // Returns when everything handed over before has been written or has failed.
    void flush();

    // The outcome of the newest write of `path`: empty while one waits or runs, or before the
    // first; otherwise whether it reached the disk.
    std::optional<bool> outcome(const std::string& path) const;
    // Counts the writes that have ended, without taking the lock: while it stands still no
    // outcome can have changed, so a frame that polls for one need not contend with the writer.
    std::uint64_t settledWrites() const { return _settled.load(std::memory_order_acquire); }

private:
    struct FileState {
        std::optional<Job> waiting;
        bool running = false;
        std::optional<bool> outcome;
        // Failed writes since the last one that succeeded; a run is logged once.
        int failuresInARow = 0;
    };

    void run();
    // Runs a job that was marked running, records its outcome and logs the beginning and the
    // end of a run of failures (once each, however often the write is tried meanwhile).
    bool execute(const std::string& path, const Job& job);

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::string> _order;
    std::map<std::string, FileState> _files;
    int _running = 0;
    bool _stopping = false;
    bool _threadFailed = false;
    std::atomic<std::uint64_t> _settled{0};
    std::thread _thread;
};
