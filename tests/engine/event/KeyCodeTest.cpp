/*
 * Checks the helpers that turn a letter, digit or function-key number into a key code, at both
 * ends of each range and just beyond them.
 */
#include <gtest/gtest.h>

#include "engine/event/KeyCode.h"

namespace engine {
namespace {

TEST(KeyCode, HostsMapLettersDigitsAndFunctionKeysByOffset) {
    EXPECT_EQ(keyCodeForLetter('a'), KeyCode::A);
    EXPECT_EQ(keyCodeForLetter('Z'), KeyCode::Z);
    EXPECT_EQ(keyCodeForLetter('m'), KeyCode::M);
    EXPECT_EQ(keyCodeForDigit(0), KeyCode::Digit0);
    EXPECT_EQ(keyCodeForDigit(9), KeyCode::Digit9);
    EXPECT_EQ(keyCodeForFunctionKey(1), KeyCode::F1);
    EXPECT_EQ(keyCodeForFunctionKey(12), KeyCode::F12);
}

TEST(KeyCode, OutOfRangeGivesUnknown) {
    // The first four characters are the ASCII neighbours of A, Z, a and z, where a range check
    // that is off by one would show.
    for (char c : {'@', '[', '`', '{', '0', ' '}) EXPECT_EQ(keyCodeForLetter(c), KeyCode::Unknown) << c;
    for (int d : {-1, 10}) EXPECT_EQ(keyCodeForDigit(d), KeyCode::Unknown) << d;
    for (int f : {0, 13}) EXPECT_EQ(keyCodeForFunctionKey(f), KeyCode::Unknown) << f;
}

}  // namespace
}  // namespace engine
