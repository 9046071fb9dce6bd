// The digger roles of the four tool levels: each strikes with its tool and shows the tool's
// stroke effect.
#pragma once

#include "game/props/Role.h"

// Idles slowly between strikes.
class PropLV1 : public Role {
public:
    static PropLV1* create(const std::string& name, int side);
    ~PropLV1() override = default;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
};

class PropLV2 : public Role {
public:
    static PropLV2* create(const std::string& name, int side);
    ~PropLV2() override = default;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
};

// No idle movement: it rests on the strike's last pose.
class PropLV3 : public Role {
public:
    static PropLV3* create(const std::string& name, int side);
    ~PropLV3() override = default;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
};

// Jumps with every strike.
class PropLV5 : public Role {
public:
    static PropLV5* create(const std::string& name, int side);
    ~PropLV5() override = default;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
};
