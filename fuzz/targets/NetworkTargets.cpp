// What comes over the network: the update manifest, leaderboard replies and URL-encoded text.
#include "engine/network/Manifest.h"
#include "fuzz/targets/FuzzSupport.h"
#include "game/online/NetWorkHelper.h"
#include "game/online/RankReply.h"

namespace quarrow_fuzz {

void updateManifest(Bytes input) {
    prepareEngine();
    const std::string text = asText(input);
    std::string error;
    if (const auto manifest = engine::Manifest::parse(text, error)) {
        for (const auto& [path, asset] : manifest->getAssets()) manifest->downloadUrlOf(asset);
        manifest->toJson();
    }
    engine::Manifest::parseVersion(text, error);
}

void leaderboardReply(Bytes input) {
    prepareEngine();
    const std::string body = asText(input);
    rank_reply::parseTopList(body, "fuzz");
    rank_reply::parseStanding(body, "fuzz");
    rank_reply::parseAcknowledgement(body, "fuzz");
}

void urlDecoding(Bytes input) {
    prepareEngine();
    const std::string text = asText(input);
    NetWorkHelper::urlDecode(text);
    // Encoding never loses anything: decoding gives the text back (up to a NUL, where decoding stops).
    const std::string plain = text.substr(0, text.find('\0'));
    if (NetWorkHelper::urlDecode(NetWorkHelper::urlEncode(plain)) != plain)
        fail("URL encoding does not round-trip");
}

}  // namespace quarrow_fuzz
