// The share card through the quarrow-sim program on the shipped game: with --window the engine
// draws it off-screen and the game writes it where the platform side reads the shared picture;
// headless, where nothing can be drawn, the shipped picture goes instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apps/quarrow-sim/SimRun.h"
#include "engine/scene/Image.h"
#include "game/online/ShareCard.h"
#include "game/online/ShareUtils.h"

namespace sim {
namespace {

constexpr const char* kShareFromTheProfile =
    "wait 2\ntap\nwait 3\ntaps 20 10\nwait 1\nbutton profile\nwait 1.5\nbutton btn_fen_xiang\nwait 0.5\n";

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::size_t sdkCalls(const SimRun& run, const std::string& command) {
    std::size_t count = 0;
    for (const auto* line : run.ofType("sdk")) count += (*line)["command"].GetString() == command;
    return count;
}

TEST(SimScreenshot, TheShareCardIsDrawnOffScreenAndWrittenForTheShareSheet) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
    TemporaryFolder writable("quarrow-sim-card-");
    const SimRun run = runSim(kShareFromTheProfile, {"--resources", QUARROW_SIM_ASSETS, "--window",
                                                     "--writable", writable.path(), "--language", "zh"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(sdkCalls(run, "shareBySystem"), 1u) << run.text();

    const std::vector<std::uint8_t> bytes = bytesOf(writable.path() + ShareUtils::kPictureFile);
    ASSERT_FALSE(bytes.empty()) << "no card written";
    std::string error;
    const auto card = engine::Image::decodePng(bytes, error);
    ASSERT_TRUE(card.has_value()) << error;
    EXPECT_EQ(card->width, share_card::kWidth);
    EXPECT_EQ(card->height, share_card::kHeight);
    // Sky, earth, a planet, two diggers and text: a card of few colours drew nothing of them.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < card->pixels.size(); i += 4 * 7) {
        colours.insert(card->pixels[i] << 16 | card->pixels[i + 1] << 8 | card->pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_NE(bytes, bytesOf(std::string(QUARROW_SIM_ASSETS) + "/ui/" + ShareUtils::kPictureFile));
}

TEST(SimShareCard, WhereNothingCanBeDrawnTheShippedPictureIsShared) {
    TemporaryFolder writable("quarrow-sim-card-");
    const SimRun run =
        runSim(kShareFromTheProfile, {"--resources", QUARROW_SIM_ASSETS, "--writable", writable.path()});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(sdkCalls(run, "shareBySystem"), 1u) << run.text();
    const std::vector<std::uint8_t> shared = bytesOf(writable.path() + ShareUtils::kPictureFile);
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(shared, bytesOf(std::string(QUARROW_SIM_ASSETS) + "/ui/" + ShareUtils::kPictureFile));
}

}  // namespace
}  // namespace sim
