/*
 * Maps letters, digits and function key numbers to key codes by adding an offset to the first code
 * of each run.
 */
#include "engine/event/KeyCode.h"

namespace engine {
namespace {

KeyCode offsetFrom(KeyCode first, int offset) {
    return static_cast<KeyCode>(static_cast<int>(first) + offset);
}

}  // namespace

KeyCode keyCodeForLetter(char letter) {
    // Both cases give the same key: 'c' and 'C' are each 2 past A, so KeyCode::C.
    if (letter >= 'a' && letter <= 'z') return offsetFrom(KeyCode::A, letter - 'a');
    if (letter >= 'A' && letter <= 'Z') return offsetFrom(KeyCode::A, letter - 'A');
    return KeyCode::Unknown;
}

KeyCode keyCodeForDigit(int digit) {
    return digit >= 0 && digit <= 9 ? offsetFrom(KeyCode::Digit0, digit) : KeyCode::Unknown;
}

KeyCode keyCodeForFunctionKey(int number) {
    return number >= 1 && number <= 12 ? offsetFrom(KeyCode::F1, number - 1) : KeyCode::Unknown;
}

}  // namespace engine
