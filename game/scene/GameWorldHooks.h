// The dig world's hooks into the rest of the game: the tools, bombs and diggers of the props, the
// play statistics, and the layer containers of the map views.
#pragma once

// Installs them in DigWorld::hooks(); the game scene calls it when it builds itself, before the
// map model exists. The item dialogs (installGiftDialogs) and the item views (MapViews::install)
// install their own hooks.
void installGameWorldHooks();
