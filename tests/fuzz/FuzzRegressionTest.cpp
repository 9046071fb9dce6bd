// Every input that ever broke a reader (fuzz/regressions/<target>/) goes through the same entry
// point as its fuzz target, in the normal build: a fault that comes back fails here even where
// clang and libFuzzer are not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/targets/FuzzTargets.h"

namespace quarrow_fuzz {

// Test names and failures name the target, not its bytes.
inline void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

}  // namespace quarrow_fuzz

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(QUARROW_SOURCE_DIR) / "fuzz" / "regressions";

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegression : public ::testing::TestWithParam<quarrow_fuzz::Target> {};

TEST_P(FuzzRegression, EveryKeptInputIsReadWithoutAFaultInReasonableTime) {
    const fs::path folder = kRegressions / GetParam().name;
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no input ever broke " << GetParam().name;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const std::vector<std::uint8_t> bytes = bytesOf(input);
        const auto started = std::chrono::steady_clock::now();
        GetParam().run(bytes);
        // Slow as a fault is slow: these inputs once took seconds and gigabytes.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegression,
                         ::testing::ValuesIn(quarrow_fuzz::allTargets().begin(),
                                             quarrow_fuzz::allTargets().end()),
                         [](const auto& param) { return std::string(param.param.name); });

// Each folder belongs to a target: a misspelt folder would be skipped silently.
TEST(FuzzRegressionFolders, EachNamesATarget) {
    for (const auto& entry : fs::directory_iterator(kRegressions)) {
        bool known = false;
        for (const auto& target : quarrow_fuzz::allTargets())
            known = known || target.name == entry.path().filename();
        EXPECT_TRUE(known) << entry.path();
    }
}

}  // namespace
