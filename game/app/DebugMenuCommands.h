// The standard commands of the developer menu: statistics display, debug view, wiping the
// save, jumping to a depth, two test buffs, resource update and restart.
#pragma once

#include <string>

// Registers the eight commands in the menu's list, in menu order. Start-up does not call it;
// each call appends them again.
void addDebugCommands();

// What the "update resources" command shows for an update result (title and text alike).
std::string debugUpdateResultText(int result);
