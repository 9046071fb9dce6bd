/*
 * Appends without looking at the name: "click" gives "click.ogg", "click.ogg" gives
 * "click.ogg.ogg".
 */
#include "game/audio/SoundFileName.h"

std::string addSuffix(const std::string& name) { return name + ".ogg"; }
