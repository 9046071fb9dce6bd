// The id a top list shows in place of a player's uid. The uid is what lets an upload change a
// row, so publishing it would let anyone who reads the list rename or overwrite that player.
// The opaque id is a keyed hash (SipHash-2-4) of the uid under a secret all servers of one
// store share: stable, equal on every server, and of no use for uploading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace leaderboard {

class OpaqueId {
public:
    // Any text; its hash is the key.
    explicit OpaqueId(std::string_view secret);

    // "p" and 16 lower-case hex digits.
    std::string of(std::string_view uid) const;

private:
    std::uint64_t _k0;
    std::uint64_t _k1;
};

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

// 32 hex digits from the system's random source, for a store that has no secret yet.
std::string freshSecret();

}  // namespace leaderboard
