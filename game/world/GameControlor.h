// The per-frame driver of play: measures the dig speed, moves and zooms the camera, advances
// tools, bombs, diggers and the competitor, ends the game at the bottom of the map, and runs the
// bomb sequence. Owns (by reference) the map view and the map action container.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

class GameControlor {
public:
    // Made on first use and held by GameObjects until the next reset. Needs the JSON store
    // first (it reads "digLine"); the window may get its size later, as the dig line is worked
    // out each time it is asked for.
    static GameControlor* getInstance();
    // Forgets the controller (tests and starting over).
    static void destroyInstance();

    GameControlor(const GameControlor&) = delete;
    GameControlor& operator=(const GameControlor&) = delete;
    virtual ~GameControlor() = default;

    // The node that carries all map layers; its position and scale are the camera.
    virtual engine::Node* getMapView() const { return _mapView.get(); }
    virtual void setMapView(engine::Node* mapView) { _mapView = mapView; }
    // The node on which falls and bomb sequences run, so that pausing it freezes them.
    virtual engine::Node* getMapActionContainer() const { return _mapActionContainer.get(); }
    virtual void setMapActionContainer(engine::Node* container) { _mapActionContainer = container; }
    virtual bool getPauseUpdate() const { return _pauseUpdate; }

    // The frame step while play runs.
    void update(float dt);
    // One stroke of the current tool.
    void dig(int attack);
    // Freezes the controller and the world's action sequences, or thaws them.
    void setPauseUpdate(bool pause);
    // The end of the map: locks the tools, stops the world and sends "show final scene".
    void finalScene();
    // Fires the bomb the player owns now.
    void useBomb();
    // Places the competitor; play calls it when it starts, and the frame step then moves it.
    void startCompetitor();

    // The share of the window height read from the map document, in the window's points now.
    float getDigLineY() const;
    float getDigSpeed() const { return _digSpeed; }
    float getRockZoom() const { return _rockZoom; }

private:
    GameControlor();
    void moveCamera(float dt);

    engine::RefPtr<engine::Node> _mapView;
    engine::RefPtr<engine::Node> _mapActionContainer;
    bool _pauseUpdate = false;
    double _digLine = 0.0;
    float _lastMapPosition = -1.0f;
    float _digSpeed = 0.0f;
    float _sampleTime = 0.0f;
    float _rockZoom = 0.0f;
    bool _competitorRacing = false;
};

// The game's one GameControlor, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline GameControlor& gameControlor() { return *GameControlor::getInstance(); }
