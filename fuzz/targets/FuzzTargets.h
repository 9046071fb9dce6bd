// Every reader of outside data as one function that takes arbitrary bytes: the libFuzzer targets
// call them, and the regression test feeds them each input that ever broke one. A function
// returns normally for any input; a fault shows as a crash, a sanitizer report or an abort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quarrow_fuzz {

using Bytes = std::span<const std::uint8_t>;
using TargetFunction = void (*)(Bytes input);

struct Target {
    std::string_view name;  // also the folder of its seeds and kept inputs
    TargetFunction run;
};

void fileUnscrambling(Bytes input);
void jsonStore(Bytes input);
void userDataMerge(Bytes input);
void mapConfig(Bytes input);
void propConfig(Bytes input);
void layout(Bytes input);
void armature(Bytes input);
void spriteSheet(Bytes input);
void particles(Bytes input);
void bitmapFont(Bytes input);
void updateManifest(Bytes input);
void leaderboardReply(Bytes input);
void urlDecoding(Bytes input);
void pngPicture(Bytes input);
void oggSound(Bytes input);

// All of the above, by name.
std::span<const Target> allTargets();

}  // namespace quarrow_fuzz
