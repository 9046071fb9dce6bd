/*
 * Checks the order, outcomes and log lines of SaveWriter, which runs submitted jobs on a thread of
 * its own. A job handed over under a name replaces one still waiting under that name, but not one
 * already running. Gate stops a job midway so that the state in between can be looked at, and
 * Journal notes which jobs ran. The journal has no lock, so a test reads it only after a flush or
 * the writer's destruction has ended the jobs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/data/SaveWriter.h"
#include "tests/game/data/DataTestSupport.h"

namespace {

using data_test::LogCapture;

// Holds a write on the save thread until the test lets it go.
class Gate {
public:
    void wait() {
        std::unique_lock lock(_mutex);
        // Set and announced before blocking, so awaitEntry returns only once the job is running on
        // the save thread.
        _entered = true;
        _changed.notify_all();
        // The flag stays set, so an open that comes before the wait is not lost.
        _changed.wait(lock, [this] { return _open; });
    }
    void awaitEntry() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _entered; });
    }
    void open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _entered = false;
    bool _open = false;
};

// The writes that ran, in order; only the save thread appends, the test reads after a flush.
struct Journal {
    std::vector<std::string> runs;
    SaveWriter::Job job(const std::string& name, bool written = true) {
        // The job keeps a pointer to this journal, so the journal has to outlive every run of it.
        return [this, name, written](std::string& reason) {
            runs.push_back(name);
            if (!written) reason = "the disk is full";
            return written;
        };
    }
};

TEST(SaveWriter, WritesInOrderAndANewerTextTakesTheWaitingOnesPlace) {
    SaveWriter writer;
    Journal journal;
    Gate gate;
    writer.submit("a", [&](std::string&) {
        gate.wait();
        journal.runs.push_back("a1");
        return true;
    });
    // Without this, a1 might still be waiting when a2 arrives and be replaced by it.
    gate.awaitEntry();
    EXPECT_EQ(writer.outcome("a"), std::nullopt) << "being written";

    // b is first in the queue and keeps that place when b2 replaces b1, so b2 runs before a3
    // although a3 was submitted earlier.
    writer.submit("b", journal.job("b1"));
    writer.submit("a", journal.job("a2"));
    writer.submit("a", journal.job("a3"));
    writer.submit("b", journal.job("b2"));
    EXPECT_EQ(writer.outcome("b"), std::nullopt) << "waiting";
    gate.open();
    writer.flush();

    // a2 and b1 were overtaken while they waited; a3 had to wait for a1, already on its way.
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"a1", "b2", "a3"}));
    EXPECT_EQ(writer.outcome("a"), true);
    EXPECT_EQ(writer.outcome("b"), true);
    EXPECT_EQ(writer.outcome("never asked for"), std::nullopt);
}

// A frame polls the count instead of the outcome: the count must not move before the outcome
// is there to read, nor stand still when one arrives, failures included.
TEST(SaveWriter, TheSettledCountMovesExactlyWhenAnOutcomeArrives) {
    SaveWriter writer;
    Journal journal;
    Gate gate;
    const std::uint64_t before = writer.settledWrites();
    writer.submit("a", [&](std::string&) {
        gate.wait();
        return true;
    });
    gate.awaitEntry();
    EXPECT_EQ(writer.settledWrites(), before) << "still being written";
    EXPECT_EQ(writer.outcome("a"), std::nullopt);
    gate.open();
    writer.flush();
    const std::uint64_t afterFirst = writer.settledWrites();
    EXPECT_NE(afterFirst, before);
    EXPECT_EQ(writer.outcome("a"), true);

    writer.submit("a", journal.job("a2", false));
    writer.flush();
    EXPECT_NE(writer.settledWrites(), afterFirst) << "a failed write is an outcome too";
    EXPECT_EQ(writer.outcome("a"), false);
}

TEST(SaveWriter, ARunOfFailuresIsLoggedOnceAndSoIsItsEnd) {
    SaveWriter writer;
    Journal journal;
    LogCapture log;
    const auto attempt = [&](bool written) {
        // The flush ends each attempt before the next; otherwise a later job could replace a
        // waiting one and the run of five would come out shorter.
        writer.submit("/w/save.json", journal.job("try", written));
        writer.flush();
        return writer.outcome("/w/save.json");
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attempt(false), false);
    EXPECT_EQ(log.take(), std::vector<std::string>{
                              "/w/save.json not saved, the previous copy is kept: the disk is full"});
    EXPECT_EQ(attempt(true), true);
    EXPECT_EQ(attempt(true), true);
    EXPECT_EQ(log.take(), std::vector<std::string>{"/w/save.json saved again after 5 failed attempts"});

    // A write that throws is a failed write too, and begins a new run.
    writer.submit("/w/save.json", [](std::string&) -> bool { throw std::runtime_error("out of memory"); });
    writer.flush();
    EXPECT_EQ(writer.outcome("/w/save.json"), false);
    EXPECT_EQ(log.take(),
              std::vector<std::string>{"/w/save.json not saved, the previous copy is kept: out of memory"});
    // Five failures and two successes; the job that throws does not touch the journal.
    EXPECT_EQ(journal.runs.size(), 7u);
}

TEST(SaveWriter, AWriteNowRunsHereAfterEverythingHandedOverBefore) {
    SaveWriter writer;
    std::vector<std::string> runs;
    std::thread::id writtenOn;
    writer.submit("a", [&](std::string&) {
        // Keeps the background job unfinished while writeNow is called, so a write that did not
        // wait would come first in runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        runs.push_back("background");
        return true;
    });
    EXPECT_FALSE(writer.writeNow("a", [&](std::string& reason) {
        runs.push_back("now");
        writtenOn = std::this_thread::get_id();
        reason = "refused";
        return false;
    }));
    EXPECT_EQ(runs, (std::vector<std::string>{"background", "now"}));
    EXPECT_EQ(writtenOn, std::this_thread::get_id());
    EXPECT_EQ(writer.outcome("a"), false);
}

TEST(SaveWriter, GoingAwayWritesWhatStillWaits) {
    // Declared outside the writer's scope because its destructor still runs jobs that use them.
    Journal journal;
    Gate gate;
    std::thread opener;
    {
        SaveWriter writer;
        writer.submit("a", [&](std::string&) {
            gate.wait();
            journal.runs.push_back("a");
            return true;
        });
        writer.submit("b", journal.job("b"));
        // Makes sure that a is being written and b still waits when the writer's destructor
        // begins.
        gate.awaitEntry();
        // The gate opens while the writer is already going away.
        opener = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            gate.open();
        });
    }
    opener.join();
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
