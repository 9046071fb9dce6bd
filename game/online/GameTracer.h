// Play statistics across all runs of the app: time played, time idle, taps, and the best click
// speed in taps per second. The totals persist in the user data.
#pragma once

class GameTracer {
public:
    // Made on first use and held by GameObjects until the next reset. Needs the user data first
    // (the totals so far), and makes it when it is not there.
    static GameTracer* getInstance();
    // Forgets the tracer and its buffers (tests; the game keeps it for good).
    static void destroyInstance();

    virtual ~GameTracer() = default;
    GameTracer(const GameTracer&) = delete;
    GameTracer& operator=(const GameTracer&) = delete;

    virtual float getPlayTime() const { return _playTime; }
    virtual int getTopSpeed() const { return _topSpeed; }
    virtual float getIdleTime() const { return _idleTime; }
    virtual int getTotalTouch() const { return _totalTouch; }

    // One tap during play.
    void touch();
    // Once per frame of play.
    void update(float dt);
    // Adds the buffered play time and stores play time and taps.
    void countPlayTime();
    // Closes the current speed window (a little more than a second long).
    void countSpeedAndIdle();

private:
    GameTracer();

    float _playTime = 0.0f;
    int _topSpeed = 0;
    float _idleTime = 0.0f;
    int _totalTouch = 0;
    float _playTimeBuffer = 0.0f;
    float _speedWindow = 0.0f;
    float _idleBuffer = 0.0f;
    int _windowTouch = 0;
};
