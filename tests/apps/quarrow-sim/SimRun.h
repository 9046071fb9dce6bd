// Runs the quarrow-sim program on a script and keeps its JSON lines, for the tests that play the
// real scene through the program.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/quarrow-sim/JsonLines.h"
#include "apps/quarrow-sim/TemporaryFolder.h"
#include "engine/core/Data.h"
#include "game/data/ScrambledStorage.h"
#include "game/data/UserData.h"

namespace sim {

struct SimRun {
    std::vector<rapidjson::Document> lines;
    int status = -1;

    std::vector<const rapidjson::Document*> ofType(const std::string& type) const {
        std::vector<const rapidjson::Document*> found;
        for (const auto& line : lines) {
            if (line["type"].GetString() == type) found.push_back(&line);
        }
        return found;
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const auto* line : ofType("event")) names.emplace_back((*line)["name"].GetString());
        return names;
    }
    // The frame of the first event whose name starts with `prefix`; −1 when none came.
    long frameOf(const std::string& prefix) const {
        for (const auto* line : ofType("event")) {
            if (std::string((*line)["name"].GetString()).rfind(prefix, 0) == 0)
                return (*line)["frame"].GetInt64();
        }
        return -1;
    }
    std::string text() const {
        std::string all;
        for (const auto& line : lines) all += toJsonText(line) + "\n";
        return all;
    }
};

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The program with these arguments (a script file among them, or the bot), on the small fixture
// game unless they name other resources (a later --resources wins).
inline SimRun runProgram(const std::vector<std::string>& arguments) {
    std::string command =
        quoted(QUARROW_SIM_BINARY) + " --resources " + quoted(QUARROW_SIM_FIXTURES) + " --mute 'update view'";
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " 2>/dev/null";

    SimRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        rapidjson::Document document;
        document.Parse(line.c_str());
        EXPECT_FALSE(document.HasParseError()) << "not a JSON line: " << line;
        if (!document.HasParseError()) run.lines.push_back(std::move(document));
        line.clear();
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline SimRun runSim(const std::string& script, std::vector<std::string> arguments = {}) {
    TemporaryFolder folder("quarrow-sim-test-");
    const std::string scriptPath = folder.path() + "script.txt";
    std::ofstream(scriptPath) << script;
    arguments.push_back(scriptPath);
    return runProgram(arguments);
}

// The user data the game saved into `writable`; not an object when there is no readable save.
inline rapidjson::Document savedUserData(const std::string& writable) {
    std::ifstream file(writable + UserData::kFileName, std::ios::binary);
    const engine::Data bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    rapidjson::Document saved;
    saved.Parse(engine::toString(ScrambledStorage::restore(UserData::kFileName, bytes)).c_str());
    return saved;
}

}  // namespace sim
