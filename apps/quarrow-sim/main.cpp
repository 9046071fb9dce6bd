// quarrow-sim: the real game on the headless host, played by a script or by the bot, with
// everything it does printed as JSON lines on standard output.
#include <unistd.h>  // Required for: dup(), dup2()

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/quarrow-sim/Bot.h"
#include "apps/quarrow-sim/ScriptRunner.h"
#include "apps/quarrow-sim/SimOptions.h"
#include "apps/quarrow-sim/SimSession.h"
#include "apps/quarrow-sim/StateSnapshot.h"
#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"
#include "game/base/GameObjects.h"
#include "game/data/JsonManager.h"
#include "game/world/MapControlor.h"

namespace {

// The game and the engine print to standard output in places (debug lines); the JSON lines get
// the real standard output to themselves and everything else goes to standard error.
std::FILE* takeOverStandardOutput() {
    std::fflush(stdout);
    const int json = dup(STDOUT_FILENO);
    if (json < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return stdout;
    std::FILE* out = fdopen(json, "w");
    return out != nullptr ? out : stdout;
}

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

bool writeFrameTimes(const std::string& path, const std::vector<double>& milliseconds) {
    std::ofstream file(path);
    for (const double ms : milliseconds) file << ms << '\n';
    file.flush();
    if (file) return true;
    std::fprintf(stderr, "quarrow-sim: cannot write the frame times to %s\n", path.c_str());
    return false;
}

int play(const sim::SimOptions& options, std::FILE* out) {
    const bool interactive = !options.botRate && options.script.empty();
    sim::JsonLinesWriter writer([out, interactive](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), out);
        // Someone typing a script wants to see each answer at once.
        if (interactive) std::fflush(out);
    });
    std::ifstream scriptFile;
    if (!options.botRate && !options.script.empty()) {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::fprintf(stderr, "quarrow-sim: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
    }

    sim::SimSession session(options, writer);
    if (const std::string error = session.windowError(); !error.empty()) {
        std::fprintf(stderr, "quarrow-sim: --window: %s\n", error.c_str());
        return 2;
    }
    session.setStateWriter([](sim::JsonLine& line) { sim::addGameState(line); });
    AppDelegate app;
    session.launch([&app] { app.applicationDidFinishLaunching(); });
    session.setDepthSource([] { return MapControlor::getInstance()->getDigPosition(); });

    if (options.botRate) {
        sim::BotSettings settings;
        const auto kind = sim::playerKindNamed(options.player.value_or("steady"));
        settings.profile = sim::PlayerProfile::of(kind.value_or(sim::PlayerKind::Steady), *options.botRate);
        settings.seed = static_cast<std::uint64_t>(options.seed);
        settings.untilDepth = options.untilDepth;
        settings.maxSeconds = options.maxSeconds;
        sim::Bot(session, settings).play();
    } else {
        sim::ScriptRunner runner(session);
        runner.runLines(options.script.empty() ? std::cin : scriptFile);
    }
    // The process ends without tearing the game down: what the game has saved must be on disk.
    JsonManager::getInstance()->waitForSaves();
    const char* done = options.botRate ? "bot done" : "script done";
    writer.write(sim::JsonLine("end").add("reason", session.ended() ? session.endReason() : done));
    std::fflush(out);
    // Not on standard output: it differs from run to run.
    std::fprintf(stderr, "quarrow-sim: %.0f frames, %.2f s of CPU\n", static_cast<double>(session.frame()),
                 cpuSeconds());
    if (!options.frameTimesFile.empty() &&
        !writeFrameTimes(options.frameTimesFile, session.frameMilliseconds()))
        return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const sim::ParsedOptions parsed = sim::parseOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quarrow-sim: %s\n\n%s", parsed.error.c_str(), sim::usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(sim::usage().c_str(), stdout);
        return 0;
    }
    // The simulator's output is its JSON lines: only what went wrong reaches standard error;
    // --log puts every line, of every level, among the JSON lines.
    engine::setLogLevel(engine::LogLevel::warning);
    std::FILE* out = takeOverStandardOutput();
    int status = 0;
    for (long session = 0; session < parsed.options.sessions && status == 0; ++session) {
        // Each session starts from a fresh game, as a new process would.
        if (session > 0) GameObjects::resetAll();
        status = play(parsed.options, out);
    }
    std::fflush(out);
    // The last session's objects live to the end of the process, as on a phone; the operating
    // system takes them back.
    std::_Exit(status);
}
