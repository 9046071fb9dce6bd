// The keys the engine reports, independent of any host's key numbering.
// Letters, digits and function keys are contiguous so that hosts can map them by offset.
#pragma once

namespace engine {

enum class KeyCode {
    Unknown,
    // The phone's back key; desktop hosts report Escape as this too.
    Back,
    Escape,
    Menu,
    Enter,
    Space,
    Backspace,
    Tab,
    Delete,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M,
    N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
};

// 'a'-'z' or 'A'-'Z' to KeyCode::A..Z; anything else gives Unknown.
KeyCode keyCodeForLetter(char letter);
// 0-9 to KeyCode::Digit0..Digit9; anything else gives Unknown.
KeyCode keyCodeForDigit(int digit);
// 1-12 to KeyCode::F1..F12; anything else gives Unknown.
KeyCode keyCodeForFunctionKey(int number);

}  // namespace engine
