// The competitor's pace: a personality from "overStepAI.json" whose weighted pace profiles
// alternate at random, producing the competitor's advance in irregular jumps.
#pragma once

#include <string>

// Random numbers come from the C library's 48-bit generator, which the app never seeds.
class OverStepAI {
public:
    // Made on first use and held by GameObjects until the next reset. Needs the JSON store only
    // when it picks a personality.
    static OverStepAI* getInstance();
    // Forgets the competitor (tests and starting over).
    static void destroyInstance();

    OverStepAI(const OverStepAI&) = delete;
    OverStepAI& operator=(const OverStepAI&) = delete;
    virtual ~OverStepAI() = default;

    virtual std::string getCurrentNPCName() const { return _currentNPCName; }
    virtual void setCurrentNPCName(const std::string& name) { _currentNPCName = name; }

    // "" picks a personality at random. Also picks a name and sends "change NPC name".
    void changeNPC(const std::string& id);
    // Picks one pace profile of the current personality by weight.
    void changeAction();
    // Advances the timers; the metres to advance now (0 on most frames).
    float step(float dt);

    const std::string& getNpcId() const { return _npcId; }
    float getActionTime() const { return _actionTime; }
    float getStepTime() const { return _stepTime; }
    int getSpeedUp() const { return _speedUp; }
    int getSpeedDown() const { return _speedDown; }

private:
    OverStepAI() = default;
    void restartStepTime();

    std::string _currentNPCName;
    int _speedUp = 0;
    int _speedDown = 0;
    int _timeUp = 0;
    int _timeDown = 0;
    float _rateUp = 0.0f;
    float _rateDown = 0.0f;
    float _actionTime = 0.0f;
    float _stepTime = 0.0f;
    std::string _npcId;
};

// The game's one OverStepAI, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline OverStepAI& competitorAI() { return *OverStepAI::getInstance(); }
