/*
 * Holds the fixed table that pairs the name of each fuzz target with the function to run, so a
 * caller can list or look up targets without naming the functions.
 */
#include "fuzz/targets/FuzzTargets.h"

#include <array>

namespace quarrow_fuzz {

std::span<const Target> allTargets() {
    // Static storage matters: the returned span only points into this array and owns nothing.
    static constexpr std::array kTargets{
        Target{"file_unscrambling", fileUnscrambling},
        Target{"json_store", jsonStore},
        Target{"user_data_merge", userDataMerge},
        Target{"map_config", mapConfig},
        Target{"prop_config", propConfig},
        Target{"layout", layout},
        Target{"armature", armature},
        Target{"sprite_sheet", spriteSheet},
        Target{"particles", particles},
        Target{"bitmap_font", bitmapFont},
        Target{"update_manifest", updateManifest},
        Target{"leaderboard_reply", leaderboardReply},
        Target{"url_decoding", urlDecoding},
        Target{"png_picture", pngPicture},
        Target{"ogg_sound", oggSound},
    };
    return kTargets;
}

}  // namespace quarrow_fuzz
