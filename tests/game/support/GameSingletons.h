// Forgets every process-wide object of the game, so that each test starts from a fresh game.
#pragma once

#include "game/base/RapidEventManager.h"
#include "game/data/I18N.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/GameTracer.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/scene/LoaderQueue.h"
#include "game/ui/DialogStack.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"

namespace game_test {

// Controllers first (they may still send events or touch the user data), the store last.
inline void forgetGameSingletons() {
    LoaderQueue::getInstance()->clear();
    DialogStack::getInstance()->clear();
    DepthRank::destroyInstance();
    APMRank::destroyInstance();
    MapControlor::destroyInstance();
    GameControlor::destroyInstance();
    PropControlor::destroyInstance();
    RoleControlor::destroyInstance();
    BombControlor::destroyInstance();
    GameTracer::destroyInstance();
    UserData::destroyInstance();
    I18N::destroyInstance();
    RapidEventManager::getInstance()->removeAllEventListeners();
    JsonManager::deleteInstance();
}

}  // namespace game_test
