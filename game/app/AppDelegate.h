// The application delegate: how a host starts the game (search paths, design resolution, the
// player's identity, configuration, sounds, the one game scene, the platform's callbacks), and
// what happens when the app goes to the background and comes back.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Size.h"

namespace engine {
class Scene;
}

// The rendering-context bits the game asks for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

class AppDelegate {
public:
    static constexpr const char* kViewName = "Quarrow";
    static constexpr float kDesignWidth = 640.0f;
    // Makes a rendering view named `name` when the director has none yet (hosts with a window
    // have made theirs before launching); without one the director's frame size stays unset.
    using ViewFactory = std::function<void(const std::string& name)>;

    // The one instance of the process, or null before the native entry (or a host) made it.
    // The host owns it, not GameObjects: it is made first and goes last, around everything the
    // game makes lazily, and a reset leaves it in place.
    static AppDelegate* getInstance();

    AppDelegate();
    virtual ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void setViewFactory(ViewFactory factory) { _viewFactory = std::move(factory); }

    virtual GLContextAttrs initGLContextAttrs() const { return {}; }
    // Sets the search paths (a finished hot update's first) and starts decoding the title
    // screen's largest pictures on worker threads: a host calls it before opening its window, so
    // that the decoding is done meanwhile. The launch that follows keeps these search paths; a
    // launch without it sets them itself and decodes as it goes.
    static void prepareResources();
    // The launch sequence; always reports success.
    virtual bool applicationDidFinishLaunching();
    // Stops the frame loop and saves the dig position at once.
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();

    // 640 wide, as high as the frame's aspect ratio makes it.
    static engine::Size designSizeForFrame(const engine::Size& frame);
    // The scene that launching ran (null before).
    engine::Scene* getGameScene() const { return _scene; }

private:
    static void settlePlayerIdentity();
    static void loadConfiguration();
    static void queueSounds();

    ViewFactory _viewFactory;
    engine::Scene* _scene = nullptr;
};
