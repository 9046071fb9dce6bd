// Screenshots of the engine demo's pages through the GL renderer, compared with the reference
// PNGs beside this file. They need a display: CTest runs them under xvfb-run (label gpu) with
// QUARROW_ENGINE_DEMO naming the demo binary; elsewhere they skip.
// QUARROW_UPDATE_REFERENCES=1 rewrites the references from the current output (look at them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "engine/scene/Image.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;

// Built from this source file's own path as compiled, so update mode writes into the source tree
// and not into the build directory.
const fs::path kReferences = fs::path(__FILE__).parent_path() / "reference";

// What one run of the demo left behind. The status starts at -1, so a command that could not be
// launched fails the same zero check as a demo that exits with an error.
struct Capture {
    std::string output;
    int status = -1;
};

class Screenshot : public ::testing::Test {
protected:
    // A skip here returns before the paths are set, and the test body then does not run. The
    // process id in the directory name keeps test processes running side by side from overwriting
    // each other's captures.
    void SetUp() override {
        const char* demo = std::getenv("QUARROW_ENGINE_DEMO");
        if (demo == nullptr || std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display and QUARROW_ENGINE_DEMO (ctest -L gpu runs it under xvfb-run)";
        }
        _demo = demo;
        _out = fs::temp_directory_path() / ("engine-screens-" + std::to_string(::getpid()));
        fs::create_directories(_out);
    }

    // Runs the demo through the shell and blocks until it ends. Stderr is folded into the pipe, so
    // a failed run can show its messages in the assertion.
    Capture capture(const std::string& page, float at) {
        const fs::path file = _out / (page + ".png");
        const std::string command = "'" + _demo + "' --page " + page + " --screenshot '" + file.string() +
                                    "' --at " + std::to_string(at) + " 2>&1";
        Capture result;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
            // pclose waits for the child to exit, so the PNG is not read while the demo is still
            // writing it.
            result.status = ::pclose(pipe);
        }
        return result;
    }

    // A missing file reads as zero bytes, which the decoder refuses, so the caller sees an empty
    // optional. The decoder's reason is dropped.
    static std::optional<Image> read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const engine::Data bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string error;
        return Image::decodePng(bytes, error);
    }

    fs::path shot(const std::string& page) const { return _out / (page + ".png"); }

private:
    std::string _demo;
    fs::path _out;
};

TEST_F(Screenshot, EveryPageLooksLikeItsReference) {
    struct Case {
        const char* page;
        float at;
    };
    const std::vector<Case> cases = {
        {"sprites", 0.0f}, {"sheet", 0.0f},  {"clipping", 0.0f},  {"progress", 0.0f}, {"particles", 0.25f},
        {"all", 0.25f},    {"labels", 0.0f}, {"armature", 0.25f}, {"layout", 0.25f},
    };
    const bool update = std::getenv("QUARROW_UPDATE_REFERENCES") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const Capture run = capture(c.page, c.at);
        ASSERT_EQ(run.status, 0) << run.output;
        const fs::path reference = kReferences / (std::string(c.page) + ".png");
        if (update) {
            // Reached only after the status check, so a demo that failed cannot replace a
            // reference. Nothing is compared in this mode.
            fs::create_directories(kReferences);
            fs::copy_file(shot(c.page), reference, fs::copy_options::overwrite_existing);
            continue;
        }
        const auto actual = read(shot(c.page));
        const auto expected = read(reference);
        ASSERT_TRUE(actual) << "no capture";
        ASSERT_TRUE(expected) << "no reference " << reference << " (QUARROW_UPDATE_REFERENCES=1 writes it)";
        // Equal sizes come first because the loop below indexes both pixel arrays with one
        // counter.
        ASSERT_EQ(actual->width, expected->width);
        ASSERT_EQ(actual->height, expected->height);
        // Rasterisers differ in the last bit of edges: allow small differences, and a few
        // pixels that differ more.
        std::size_t off = 0;
        double total = 0;
        for (std::size_t i = 0; i < actual->pixels.size(); ++i) {
            const int d = std::abs(actual->pixels[i] - expected->pixels[i]);
            total += d;
            // Counts a pixel at most once, by its first channel, while the total takes in all
            // four.
            if (d > 24 && i % 4 == 0) ++off;
        }
        const std::size_t pixels = actual->pixels.size() / 4;
        // One pixel in 500 may be off: a 100x100 capture allows 20. The second limit, a mean
        // difference of one step per channel, catches a faint shift over the whole picture.
        EXPECT_LE(off, pixels / 500) << "pixels off; capture kept at " << shot(c.page);
        EXPECT_LE(total / static_cast<double>(actual->pixels.size()), 1.0)
            << "capture kept at " << shot(c.page);
    }
}

TEST_F(Screenshot, AThousandSpritesOfOneSheetTakeOneGlBatch) {
    const Capture run = capture("thousand", 0.0f);
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, std::regex(R"((\d+) draw calls in (\d+) batches)")))
        << run.output;
    // A thousand sprites plus the background make 1001 draw calls.
    EXPECT_EQ(std::stoi(match[1]), 1001);
    EXPECT_EQ(std::stoi(match[2]), 2);  // the background layer, then every sprite
}

}  // namespace
