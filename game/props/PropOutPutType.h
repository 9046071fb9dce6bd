// Why a prop produces an output: the player's touch, its own timer, or a buff acting through
// the current tool.
#pragma once

enum class PropOutPutType {
    // A touch on a prop whose trigger contains "touch".
    OUTPUT_TOUCH = 0,
    // The output timer (holding or "auto"), and the stroke the tool below makes when a tool
    // wears out.
    OUTPUT_TIMER = 1,
    // A buff whose output type is "touch" making the current tool output.
    OUTPUT_BUFF = 2,
};
