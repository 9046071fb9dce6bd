// The background music: one track at a time over the engine's audio engine, behind an on/off
// switch that the sound button flips. Tracks are named without extension.
#pragma once

#include <string>

// Process-wide state, main thread only. The switch is not saved: every launch starts with
// music enabled.
class Music {
public:
    Music() = delete;

    // Enabled: the same track already playing goes on untouched (`loop` is ignored); another
    // one is stopped first. Disabled: the track is started and paused at once, so that enabling
    // music later brings it in from the start.
    static void play(const std::string& name, bool loop);
    // Forgets the current track.
    static void stop(bool release);
    static void pause();
    // Both do nothing while music is disabled or paused anyway.
    static void resume();
    static void rewind();
    // False while music is disabled.
    static bool isPlaying();
    static float getVolume();
    static void setVolume(float volume);

    // Enabling restarts the current track from its beginning; disabling pauses it and keeps it
    // as the current track.
    static void setEnable(bool enable);
    static bool getEnable();
    // While set, resume and rewind are ignored (music held back whatever the switch says).
    static void setPauseAnyway(bool pauseAnyway);
    static bool getPauseAnyway();
    // The name of the track last started, "" after stop.
    static std::string getCurrentMusic();
};
