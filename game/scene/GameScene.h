// The one scene of the game, from the title to the final scene: the logo while the sheets and
// armatures load, the first touch, the camera sweep to the saved depth, the HUD and the
// diggers, play, and the final scene with its quit and replay buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class Armature;
}

class GameScene : public engine::Layer {
public:
    static constexpr const char* kLoadingAnimateName = "Loading Animate";
    static constexpr const char* kWaitForLoadingKey = "wait for loading";
    static constexpr const char* kSavePositionKey = "save digPosition";
    // How long the end takes to slide the world up.
    static constexpr float kFinalSlideSeconds = 0.5f;

    static GameScene* create();
    bool init() override;
    ~GameScene() override;

    virtual engine::Armature* getLogoArmature() const { return _logoArmature; }
    virtual bool getRunning() const { return _running; }
    virtual void setRunning(bool running) { _running = running; }
    virtual bool getLoadedEnough() const { return _loadedEnough; }
    virtual void setLoadedEnough(bool loaded) { _loadedEnough = loaded; }

    void showLogo();
    void startLoading();
    void enterGame();
    void onloadedEnough();
    void moveCamera();
    void startGame();
    void showFinalScene();
    void initGameItems();
    void initRoleItems();
    void initHUDItems();
    // The frame step from the camera sweep on: "update view" first, then the game controller.
    void update(float dt) override;

    // How many times the first touch reached enterGame (tests of the start touch).
    int getEnterGameCount() const { return _enterGameCount; }

protected:
    GameScene() = default;

private:
    void addSoundButton();
    void addHelpButton();
    void addTitle();
    void addStartPrompt();
    void addTouchCatcher();
    void addDistanceReadout();
    void addGameTouchListener();
    void addTouchTip();
    void addEndButtons();
    void onReplayAnswer(const std::string& answer);

    // HUD parts (GameSceneHud.cpp).
    void addGiftTip();
    void addCompetitorPanel();
    void addProfileButton();
    void addEarthButton();
    void addBombButton();
    void revealBomb(engine::Node* bombButton);

    engine::Armature* _logoArmature = nullptr;
    bool _running = false;
    bool _loadedEnough = false;
    int _enterGameCount = 0;
};
