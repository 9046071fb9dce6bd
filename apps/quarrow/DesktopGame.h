// The desktop game's frame loop around the SDL host: the window's minimising and restoring
// reach the application delegate as going to the background and coming back, closing the window
// saves the game first, and screenshot runs advance a fixed step before capturing.
#pragma once

class AppDelegate;
class StartupTimeline;
namespace engine {
class SdlHost;
}

// Runs until the window closes or the game ends; the process exit code. The first frame (and a
// screenshot) end the start-up `timeline`, which is logged then.
int runDesktopGame(engine::SdlHost& host, AppDelegate& delegate, StartupTimeline& timeline);
