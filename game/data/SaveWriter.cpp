/*
 * Runs write jobs one after another, either on a single background thread started by the first
 * submit or on the caller's thread through writeNow. Both ways end in execute, which runs the job
 * without the lock and records its outcome. The mutex guards the queue, the state of each file and
 * the count of running jobs; _wake tells the thread of work, _idle tells flush that a job ended.
 */
#include "game/data/SaveWriter.h"

#include <exception>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace {

// A browser build without threads has no second thread to give: it writes at once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

}  // namespace

SaveWriter::~SaveWriter() {
    {
        // Set under the lock, so that the thread cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void SaveWriter::submit(const std::string& path, Job job) {
    {
        std::unique_lock lock(_mutex);
        if (!kThreadsAvailable) _threadFailed = true;
        if (!_thread.joinable() && !_threadFailed) {
            try {
                _thread = std::thread([this] { run(); });
            } catch (const std::system_error& error) {
                _threadFailed = true;
                engine::logWarning("no thread for saving in the background (%s); saves are written at once",
                                   error.what());
            }
        }
        if (!_threadFailed) {
            FileState& file = _files[path];
            // A path stands in the queue once. Submitting A, B and A again leaves the order A, B,
            // with only the newer job for A.
            if (!file.waiting) _order.push_back(path);
            file.waiting = std::move(job);
            lock.unlock();
            _wake.notify_one();
            return;
        }
    }
    // Reached with the lock released, as flush takes the same mutex.
    writeNow(path, job);
}

bool SaveWriter::writeNow(const std::string& path, const Job& job) {
    // Older waiting saves go first, or one of them could later overwrite this newer text. A job
    // must not call this or flush: it would wait for its own end.
    flush();
    {
        std::lock_guard lock(_mutex);
        FileState& file = _files[path];
        file.running = true;
        ++_running;
    }
    return execute(path, job);
}

void SaveWriter::flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _order.empty() && _running == 0; });
}

std::optional<bool> SaveWriter::outcome(const std::string& path) const {
    std::lock_guard lock(_mutex);
    const auto found = _files.find(path);
    if (found == _files.end() || found->second.waiting || found->second.running) return std::nullopt;
    return found->second.outcome;
}

void SaveWriter::run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_order.empty(); });
        // Stopping still writes what waits: it is the newest state of the game.
        if (_order.empty()) return;
        const std::string path = std::move(_order.front());
        _order.pop_front();
        FileState& file = _files[path];
        Job job = std::move(*file.waiting);
        file.waiting.reset();
        file.running = true;
        ++_running;
        // Unlocked during the write, so submit need not wait for the disk; a new job for the same
        // path simply queues again.
        lock.unlock();
        execute(path, job);
        lock.lock();
    }
}

bool SaveWriter::execute(const std::string& path, const Job& job) {
    std::string reason;
    bool written = false;
    try {
        written = job(reason);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    std::string message;
    {
        std::lock_guard lock(_mutex);
        FileState& file = _files[path];
        // Every failure is counted but only the first of a row is logged. Three failures and then
        // a success give one warning and one "saved again after 3 failed attempts".
        if (!written && file.failuresInARow++ == 0) {
            message = path + " not saved, the previous copy is kept: " + reason;
        } else if (written && file.failuresInARow > 0) {
            message = path + " saved again after " + std::to_string(file.failuresInARow) + " failed attempts";
            file.failuresInARow = 0;
        }
    }
    // Before the outcome shows: whoever waits for it may look at the log.
    if (!message.empty())
        engine::logLine(written ? engine::LogLevel::info : engine::LogLevel::warning, message);
    {
        std::lock_guard lock(_mutex);
        FileState& file = _files[path];
        file.running = false;
        file.outcome = written;
        --_running;
    }
    _idle.notify_all();
    return written;
}
