// Everything a resource or text lookup of the game can ask for, each with the place that asks,
// so that a missing one is reported where it is named.
#pragma once

#include <string>
#include <vector>

namespace quarrow_check {

class Content;

struct Named {
    std::string name;
    std::string by;  // "code: hole bottom", "map.json: minItems#4"
};

struct ArmatureNeed {
    std::string name;
    std::string by;
    std::vector<std::string> movements;  // played by name
    std::vector<std::string> bones;      // looked up by name
    std::vector<std::string> events;     // frame events listened to
    int movementCount = 0;               // the highest movement index played, plus one
};

struct LayoutNeed {
    std::string file;
    std::string by;
    std::vector<std::string> nodes;
};

struct References {
    std::vector<Named> pictures;  // a sheet frame or a picture file
    std::vector<Named> frames;    // sheet frames only
    std::vector<Named> files;     // sheets, particle systems, fonts, animation files
    std::vector<Named> sounds;    // effect and music names, without the ".ogg" the game adds
    std::vector<Named> effects;   // the subset played as effects: they belong in the preload list
    std::vector<Named> textKeys;
    std::vector<Named> fontStyles;
    std::vector<ArmatureNeed> armatures;
    std::vector<LayoutNeed> layouts;

    void append(const References& other);
};

// The names the game's code uses, whatever the content holds.
References gameReferences();
// The names the configuration documents lead the game to use (item pictures, prop icons and
// roles, bomb pictures, text keys of ids, tips and diary pages).
References contentReferences(const Content& content);

}  // namespace quarrow_check
