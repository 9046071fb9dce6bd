#pragma once

#include "engine/core/Color.h"

// The interface's own colours, one place for every screen the game draws in code rather than
// in a layout: cream panels with a dark brown outline, the confirming green, the action orange.
namespace palette {

inline constexpr engine::Color4B kPanel{0xFF, 0xF6, 0xE0, 0xFF};
inline constexpr engine::Color4B kOutline{0x6B, 0x42, 0x26, 0xFF};
inline constexpr engine::Color4B kConfirm{0x5B, 0xC1, 0x7B, 0xFF};
inline constexpr engine::Color4B kAction{0xFF, 0x8C, 0x42, 0xFF};

}  // namespace palette
