// The scrambled form in which the game stores its files, and the file-reading layer that turns
// it back into plain bytes for every read of the app. Plain files pass through unchanged.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Data.h"

class ScrambledStorage {
public:
    ScrambledStorage() = delete;

    // The part of `name` after its last '/' or '\'; the whole name when it has neither.
    static std::string_view baseName(std::string_view name);

    // The key for a file: built from its base name, as long as the base name. Two files of the
    // same base name in different folders share it.
    static engine::Data makeKey(std::string_view name);

    // The stored form of `plain`: every byte XORed with the key, then a trailer that lets a
    // reader recognise the form. A name without a base name has no key; its bytes stay plain.
    static engine::Data scramble(std::string_view name, std::string_view plain);

    // The plain bytes of a file read under `name`: restored when the file ends with the trailer
    // of its key, otherwise returned unchanged.
    static engine::Data restore(std::string_view name, engine::Data bytes);

    // Installs `restore` as the engine's read hook, so that every file read of the app goes
    // through it. Replaces any earlier hook; calling it again is harmless.
    static void installFileReader();
};
