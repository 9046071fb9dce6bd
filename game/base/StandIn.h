#pragma once

#include <memory>
#include <utility>

// A service of the game that tests swap for a stand-in of their own (the dig world, the props'
// sounds and particles). While a stand-in is installed `standInOr` answers it; otherwise the
// game's own service, made on first use and kept for the process.

template <class Service>
std::unique_ptr<Service>& standInSlot() {
    static std::unique_ptr<Service> standIn;
    return standIn;
}

template <class Service, class GameService>
Service& standInOr() {
    if (const auto& replaced = standInSlot<Service>()) return *replaced;
    static GameService game;
    return game;
}

// Installs `standIn` (nullptr puts the game's own back) and hands back the one it replaces.
template <class Service>
std::unique_ptr<Service> replaceStandIn(std::unique_ptr<Service> standIn) {
    return std::exchange(standInSlot<Service>(), std::move(standIn));
}
