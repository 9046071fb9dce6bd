// One bomb kind of "prop.json": how far it blasts, after how many uses it is replaced by the
// next kind, and its cooldown, which runs on the wall clock.
#pragma once

#include <string>

class Bomb {
public:
    // Reads member `id` of "bombs"; missing fields read as 0 or "" (logged).
    explicit Bomb(std::string id);
    virtual ~Bomb() = default;

    virtual std::string getID() const { return _id; }
    virtual std::string getName() const { return _name; }
    virtual int getDepth() const { return _depth; }
    virtual std::string getImage() const { return _image; }
    virtual int getUpdateNum() const { return _updateNum; }
    virtual int getUseNum() const { return _useNum; }
    virtual std::string getUpdateBomb() const { return _updateBomb; }
    // Seconds left; 0 or less means ready.
    virtual float getCoolTime() const { return _coolTime; }
    virtual float getCoolTimeMax() const { return _coolTimeMax; }

    void useBomb() { ++_useNum; }
    // The time left is always the stored deadline minus the clock; no deadline means ready. A
    // deadline further off than `longestWait` (the clock moved back) starts the wait again.
    void updateCoolTime(float longestWait);
    void updateCoolTime() { updateCoolTime(_coolTimeMax); }

private:
    std::string _id;
    std::string _name;
    int _depth = 0;
    std::string _image;
    int _updateNum = 0;
    int _useNum = 0;
    std::string _updateBomb;
    float _coolTime = 0.0f;
    float _coolTimeMax = 0.0f;
};

namespace bomb_clock {
// The current wall-clock second.
int nowSeconds();
inline constexpr const char* kCoolDownKey = "bombCoolDownTime";
inline constexpr const char* kUseNumKey = "bombUseNum";
}  // namespace bomb_clock
