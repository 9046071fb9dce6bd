// The generator's seed differs between installations and between starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "RandomSeed.h"

namespace {

TEST(RandomSeed, DiffersByInstallationAndByStart) {
    const std::string a = "0123456789abcdef0123456789abcdef";
    const std::string b = "0123456789abcdef0123456789abcdee";
    EXPECT_NE(randomSeedFor(a, 1'700'000'000'000'000'000ULL), randomSeedFor(b, 1'700'000'000'000'000'000ULL));
    EXPECT_NE(randomSeedFor(a, 1'700'000'000'000'000'000ULL), randomSeedFor(a, 1'700'000'000'000'000'001ULL));
    EXPECT_EQ(randomSeedFor(a, 42), randomSeedFor(a, 42));
    // No id at all (the folder could not be written) still seeds from the clock.
    EXPECT_NE(randomSeedFor("", 1), randomSeedFor("", 2));
}

TEST(RandomSeed, InstallationsStartingTogetherGetDifferentNicknames) {
    // The game's first nickname is a number drawn in [100000, 999999): one per installation.
    std::set<long> names;
    for (int installation = 0; installation < 50; ++installation) {
        srand48(randomSeedFor("installation-" + std::to_string(installation), 1'700'000'000'000'000'000ULL));
        names.insert(lrand48() % 899999 + 100000);
    }
    EXPECT_GE(names.size(), 49u);
}

}  // namespace
