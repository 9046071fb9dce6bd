/*
 * XORs a file's bytes with a repeating key derived from its base name, and undoes this on reading.
 * Both directions build the key with makeKey; scramble appends a trailer computed from that key,
 * and restore strips the trailer and applies the key only after finding it at the end.
 */
#include "game/data/ScrambledStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/base/FileUtils.h"

namespace {

// How far ahead each key byte looks for the partner it is averaged with. Writer and reader must
// agree on it; changing it makes every stored file unreadable.
constexpr std::size_t kPartnerDistance = 3;

// XORs each key byte with its mirror, so the trailer reads the same both ways: key bytes 1, 2, 4
// give 5, 0, 5.
engine::Data trailerFor(const engine::Data& key) {
    const std::size_t n = key.size();
    engine::Data trailer(n);
    for (std::size_t i = 0; i < n; ++i) trailer[i] = key[i] ^ key[n - 1 - i];
    return trailer;
}

// XOR undoes itself, so this serves both directions. The key must not be empty, or the modulo
// divides by zero.
void applyKey(const engine::Data& key, std::uint8_t* bytes, std::size_t size) {
    for (std::size_t p = 0; p < size; ++p) bytes[p] ^= key[p % key.size()];
}

}  // namespace

std::string_view ScrambledStorage::baseName(std::string_view name) {
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

engine::Data ScrambledStorage::makeKey(std::string_view name) {
    const std::string_view base = baseName(name);
    engine::Data key(base.rbegin(), base.rend());
    const std::size_t n = key.size();
    // In place and in order: later bytes see partners that were already replaced.
    for (std::size_t i = 0; i < n; ++i) {
        // The bytes count as signed and the halves round toward zero. For "ab" the reversed 98, 97
        // become (98 + 97) / 2 = 97, then (97 + 97) / 2 = 97.
        const int own = static_cast<std::int8_t>(key[i]);
        const int partner = static_cast<std::int8_t>(key[(i + kPartnerDistance) % n]);
        key[i] = static_cast<std::uint8_t>(static_cast<std::int8_t>((own + partner) / 2));
    }
    return key;
}

engine::Data ScrambledStorage::scramble(std::string_view name, std::string_view plain) {
    engine::Data stored(plain.begin(), plain.end());
    const engine::Data key = makeKey(name);
    if (key.empty()) return stored;
    applyKey(key, stored.data(), stored.size());
    const engine::Data trailer = trailerFor(key);
    stored.insert(stored.end(), trailer.begin(), trailer.end());
    return stored;
}

engine::Data ScrambledStorage::restore(std::string_view name, engine::Data bytes) {
    const engine::Data key = makeKey(name);
    // The size check also keeps the subtraction below from wrapping around.
    if (key.empty() || bytes.size() < key.size()) return bytes;
    const engine::Data trailer = trailerFor(key);
    const std::size_t bodySize = bytes.size() - key.size();
    if (!std::equal(trailer.begin(), trailer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(bodySize))) {
        return bytes;
    }
    bytes.resize(bodySize);
    applyKey(key, bytes.data(), bytes.size());
    return bytes;
}

void ScrambledStorage::installFileReader() {
    engine::FileUtils::getInstance()->setReadHook(
        [](const std::string& requestedName, const std::string&, engine::Data bytes) {
            return restore(requestedName, std::move(bytes));
        });
}
