// The sounds and music the props and the diggers play, behind one seam so that the game's
// sound switches decide and tests can listen.
#pragma once

#include <memory>
#include <string>

class PropSound {
public:
    virtual ~PropSound() = default;

    virtual void playEffect(const std::string& name) = 0;
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic() = 0;

    static PropSound& get();
    // Null goes back to the game's. Returns the previous stand-in.
    static std::unique_ptr<PropSound> replace(std::unique_ptr<PropSound> sound);
};
