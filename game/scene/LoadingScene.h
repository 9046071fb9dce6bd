// A general-purpose loading screen: loads a list of textures, sheets and armatures while it
// shows for at least half a second, then cross-fades to the layer it was given.
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Texture2D;
}

class LoadingScene : public engine::Scene {
public:
    using LayerFactory = std::function<engine::Node*()>;

    static LoadingScene* create();
    bool init() override;

    // Strings containing ".png" are textures, else ".plist" sheets, else ".ExportJson"
    // armatures; anything else is ignored.
    void addResourceConfig(const rapidjson::Value& array);

    virtual LayerFactory getNextLayer() const { return _nextLayer; }
    virtual void setNextLayer(LayerFactory factory) { _nextLayer = std::move(factory); }
    virtual float getTransSpeed() const { return _transSpeed; }
    virtual void setTransSpeed(float seconds) { _transSpeed = seconds; }
    virtual int getNextScene() const { return _nextScene; }
    virtual void setNextScene(int scene) { _nextScene = scene; }
    virtual int getChapterId() const { return _chapterId; }
    virtual void setChapterId(int chapter) { _chapterId = chapter; }

    // Becomes the running scene, by a cross-fade when another one runs.
    void start();

    void onEnter() override;

    void loadPng(const std::string& path);
    void loadPlist(const std::string& path);
    void loadArmature(const std::string& path);
    void loadPngCallBack(engine::Texture2D* texture);
    void startLoading();
    void timeUp();
    void transNextScene();

    const std::vector<std::string>& getPngList() const { return _pngList; }
    const std::vector<std::string>& getPlistList() const { return _plistList; }
    const std::vector<std::string>& getExportJsonList() const { return _exportJsonList; }
    bool isLoaded() const { return _loaded; }
    bool isTimeUp() const { return _timeIsUp; }
    int getTotalCount() const { return _totalCount; }
    int getLoadedCount() const { return _loadedCount; }

protected:
    LoadingScene() = default;

private:
    void waitUntilRunning(float dt);
    void completeLoading();

    float _transSpeed = 0.25f;
    int _nextScene = 0;
    int _chapterId = -1;
    LayerFactory _nextLayer;
    std::vector<std::string> _pngList;
    std::vector<std::string> _exportJsonList;
    std::vector<std::string> _plistList;
    bool _loaded = false;
    bool _timeIsUp = false;
    int _totalCount = 0;
    int _loadedCount = 0;
};
