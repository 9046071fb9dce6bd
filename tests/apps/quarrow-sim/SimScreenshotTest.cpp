// The screenshot command through the quarrow-sim program: with --window it saves the drawn frame
// of the shipped game as PNG (needs a display; skipped without one), without it it says why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apps/quarrow-sim/TemporaryFolder.h"
#include "engine/scene/Image.h"

namespace sim {
namespace {

struct ScreenshotRun {
    int status = -1;
    std::string output;
};

// Runs `script` on the shipped assets; standard output is kept, standard error dropped.
ScreenshotRun runShipped(const TemporaryFolder& folder, const std::string& script,
                         const std::vector<std::string>& arguments) {
    const std::string scriptPath = folder.path() + "script.sim";
    const std::string outputPath = folder.path() + "output.jsonl";
    std::ofstream(scriptPath) << script;
    std::string command = std::string("'") + QUARROW_SIM_BINARY + "' --resources '" + QUARROW_SIM_ASSETS +
                          "' --mute 'update view'";
    for (const std::string& argument : arguments) command += " " + argument;
    command += " '" + scriptPath + "' >'" + outputPath + "' 2>/dev/null";
    ScreenshotRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream output(outputPath);
    run.output.assign(std::istreambuf_iterator<char>(output), {});
    return run;
}

TEST(SimScreenshot, TheTitleIsSavedAsAPictureOfManyColours) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
    TemporaryFolder folder("quarrow-sim-shot-");
    const std::string shot = folder.path() + "title.png";
    const ScreenshotRun run = runShipped(folder, "wait 2\nscreenshot " + shot + "\n", {"--window"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;

    std::ifstream file(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(bytes.empty()) << "no PNG written";
    std::string error;
    const auto image = engine::Image::decodePng(bytes, error);
    ASSERT_TRUE(image.has_value()) << error;
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 1280);
    // A title is sky, ground, a logo and text: a blank or one-colour frame means nothing drew.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image->pixels.size() && colours.size() < 64; i += 4 * 97) {
        colours.insert(image->pixels[i] | image->pixels[i + 1] << 8 | image->pixels[i + 2] << 16);
    }
    EXPECT_GE(colours.size(), 64u);
}

TEST(SimScreenshot, WithoutAWindowTheCommandIsAnErrorAndTheRunGoesOn) {
    TemporaryFolder folder("quarrow-sim-shot-");
    const std::string shot = folder.path() + "title.png";
    const ScreenshotRun run = runShipped(folder, "frames 2\nscreenshot " + shot + "\nstate\n", {});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\"line\":2,\"message\":\"screenshot needs a window: run with --window\""),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"type\":\"state\""), std::string::npos);
    EXPECT_FALSE(std::ifstream(shot).good());
}

}  // namespace
}  // namespace sim
