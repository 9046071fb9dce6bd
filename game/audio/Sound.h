// Short sound effects over the engine's audio engine, behind an on/off switch that the sound
// button flips. Effects are named without extension.
#pragma once

#include <string>

// Process-wide state. Main thread only, except preload (the sound preloading thread). The
// switch is not saved: every launch starts with effects enabled.
class Sound {
public:
    Sound() = delete;

    // The audio engine's effect id, or −1 (nothing played) while effects are disabled.
    static int play(const std::string& name, bool loop);
    // play(name, false), for stored callbacks that hand over a string.
    static void playSe(std::string name);
    static void stop(int id);
    static void stopAll();
    static void pause(int id);
    static void pauseAll();
    // Both do nothing while effects are disabled.
    static void resume(int id);
    static void resumeAll();
    static float getVolume();
    static void setVolume(float volume);
    static void preload(const std::string& name);
    static void unload(const std::string& name);

    // Disabling stops every effect that still plays.
    static void setEnable(bool enable);
    static bool getEnable();
};
