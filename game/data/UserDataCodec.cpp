#include "game/data/UserDataCodec.h"

#include <cstdlib>

std::int32_t UserDataCodec::mask(std::string_view key) {
    if (key.empty()) return 0;
    return static_cast<std::int8_t>(key.front()) + static_cast<std::int32_t>(key.size());
}

std::int32_t UserDataCodec::applyMask(std::string_view key, std::int32_t value) { return value ^ mask(key); }

std::int32_t UserDataCodec::encodeBool(bool value) {
    // The app never seeds the generator: the same run of draws on every start is fine, the aim
    // is only that the saved numbers do not spell out the flags.
    const auto draw = static_cast<std::int32_t>(lrand48() % 100);
    const bool drawIsOdd = draw % 2 == 1;
    return draw + (value != drawIsOdd ? 1 : 0);
}

bool UserDataCodec::decodeBool(std::int32_t encoded) { return encoded % 2 == 1; }
