// The dig world's calls into the tools, bombs, digger roles and play statistics, gathered in one
// place so that the map model and the controller read as the rules they implement.
#pragma once

#include <string>

#include "engine/core/Color.h"

namespace world_peers {

void setToolsLocked(bool locked);
void updateTools(float dt);

void startDrop(bool hideParachute);
void endDrop();
void roleDig();
void setRole(const std::string& avatar);
void updateRoleState();

// Depth of the bomb kind the player owns now.
int currentBombDepth();
void updateBombs(float dt);
void useBomb();
void setIsUsingBomb(bool usingBomb);

void updateTracer(float dt);
void traceGotProp(const std::string& name);
void traceUseBomb(int count);

// A colour text "r,g,b" of the map configuration.
engine::Color3B colorFromText(const std::string& text);

}  // namespace world_peers
