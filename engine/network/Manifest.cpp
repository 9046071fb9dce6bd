/*
 * Reads manifest JSON into a Manifest, writes it back, and orders version strings. Both parsers go
 * through parseDocument, which fills a local Manifest and returns it only once the checks have
 * passed, so a caller gets a complete value or nothing, with the first failure described in the
 * error text. Assets are kept in a map sorted by path, which gives toJson a stable order.
 * Comparing versions uses no manifest state.
 */
#include "engine/network/Manifest.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/network/StoragePath.h"

namespace engine {
namespace {

namespace rj = rapidjson;

// Shared by readAsset and toJson so that both agree on the spelling. The match is exact: "GZIP" is
// refused as unknown.
constexpr const char* kCompressionGzip = "gzip";

// A version is compared, stored and shown: a NUL would cut it short when it is written back
// (leaving a manifest that no longer reads), and other control characters have no place in it.
bool isPrintable(std::string_view text) {
    // Taken as unsigned char because the bytes of UTF-8 text from 0x80 up could otherwise be
    // negative, fall below 0x20 and be refused.
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// Accepts either letter case; readAsset lowers it afterwards.
bool isMd5Text(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string lowerCase(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads an optional string member; false (with `error`) when present with another type.
bool readString(const rj::Value& object, const char* name, std::string& out, std::string& error) {
    const auto member = object.FindMember(name);
    // A missing member leaves the output as the caller set it, here an empty string. A JSON null
    // is present but no string, so it fails below.
    if (member == object.MemberEnd()) return true;
    if (!member->value.IsString()) {
        error = std::string("\"") + name + "\" must be a string";
        return false;
    }
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

// Checks one entry of "assets". Fields are filled in as they pass, so after a failure the asset is
// half written and parseDocument drops it.
bool readAsset(const std::string& path, const rj::Value& value, ManifestAsset& asset, std::string& error) {
    const std::string where = "asset \"" + path + "\": ";
    if (!value.IsObject()) {
        error = where + "must be an object";
        return false;
    }
    asset.path = path;
    const auto md5 = value.FindMember("md5");
    // The tests run left to right: the type must be known before GetString may be called.
    if (md5 == value.MemberEnd() || !md5->value.IsString() || !isMd5Text(md5->value.GetString())) {
        error = where + "\"md5\" must be 32 hexadecimal digits";
        return false;
    }
    // Digests are compared as text in sameFileAs, so "AB" and "ab" must not count as different
    // files.
    asset.md5 = lowerCase(md5->value.GetString());
    const auto size = value.FindMember("size");
    // IsUint64 refuses negative numbers, fractions and quoted numbers, so GetUint64 below cannot
    // lose anything.
    if (size == value.MemberEnd() || !size->value.IsUint64()) {
        error = where + "\"size\" must be a whole number of bytes";
        return false;
    }
    asset.size = size->value.GetUint64();
    std::string compression;
    if (!readString(value, "compressed", compression, error) || !readString(value, "url", asset.url, error)) {
        // readString knows only the member's name; the prefix adds which asset it belongs to.
        error = where + error;
        return false;
    }
    // A missing member and an empty string both mean the download is not packed.
    if (compression.empty()) {
        asset.compression = ManifestAsset::Compression::None;
    } else if (compression == kCompressionGzip) {
        asset.compression = ManifestAsset::Compression::Gzip;
    } else {
        error = where + "unknown compression \"" + compression + "\"";
        return false;
    }
    return true;
}

}  // namespace

std::optional<Manifest> Manifest::parse(std::string_view text, std::string& error) {
    return parseDocument(text, false, error);
}

// A whole manifest passes here too: assets that are present are checked as strictly as in parse,
// and only their absence is forgiven.
std::optional<Manifest> Manifest::parseVersion(std::string_view text, std::string& error) {
    return parseDocument(text, true, error);
}

std::optional<Manifest> Manifest::parseDocument(std::string_view text, bool versionOnly, std::string& error) {
    rj::Document document;
    if (!json::parseText(document, text, error)) return std::nullopt;
    if (!document.IsObject()) {
        error = "the top level must be an object";
        return std::nullopt;
    }
    Manifest manifest;
    const auto version = document.FindMember("version");
    if (version == document.MemberEnd() || !version->value.IsString() ||
        version->value.GetStringLength() == 0) {
        error = "\"version\" must be a non-empty string";
        return std::nullopt;
    }
    // Copied by length so that an embedded NUL reaches isPrintable; a copy ending at the NUL would
    // pass the check with a shortened version.
    manifest._version.assign(version->value.GetString(), version->value.GetStringLength());
    if (!isPrintable(manifest._version)) {
        error = "\"version\" holds a control character";
        return std::nullopt;
    }
    if (!readString(document, "packageUrl", manifest._packageUrl, error) ||
        !readString(document, "remoteManifestUrl", manifest._remoteManifestUrl, error) ||
        !readString(document, "remoteVersionUrl", manifest._remoteVersionUrl, error)) {
        return std::nullopt;
    }
    const auto assets = document.FindMember("assets");
    if (assets == document.MemberEnd()) {
        if (versionOnly) return manifest;
        error = "\"assets\" is missing";
        return std::nullopt;
    }
    if (!assets->value.IsObject()) {
        error = "\"assets\" must be an object";
        return std::nullopt;
    }
    // Two spellings of one file ("a" and "./a") would each pass their check and then overwrite
    // each other; paths that are refused anyway are left to the update to report.
    std::set<std::string> files;
    // A parsed document keeps repeated member names, so duplicates have to be found here.
    for (const auto& member : assets->value.GetObject()) {
        const std::string path(member.name.GetString(), member.name.GetStringLength());
        std::string why;
        // "a" and "b/../a" both normalise to "a", so the second insert fails. A refused path such
        // as "../x" is entered as written, which still catches a literal repeat.
        if (!files.insert(normalisedAssetPath(path, why).value_or(path)).second) {
            error = "asset \"" + path + "\" is listed twice";
            return std::nullopt;
        }
        ManifestAsset asset;
        if (!readAsset(path, member.value, asset, error)) return std::nullopt;
        // The key is the path as written, not its normalised form: "./a" is found only as "./a".
        manifest._assets.emplace(path, std::move(asset));
    }
    return manifest;
}

std::string Manifest::toJson() const {
    rj::StringBuffer buffer;
    rj::PrettyWriter<rj::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    // The size is passed so that text with an embedded NUL is written whole.
    const auto writeString = [&writer](const std::string& text) {
        writer.String(text.c_str(), static_cast<rj::SizeType>(text.size()));
    };
    writer.StartObject();
    writer.Key("version");
    writeString(_version);
    // Empty members are left out, since reading treats a missing one as empty.
    const auto optional = [&](const char* key, const std::string& value) {
        if (value.empty()) return;
        writer.Key(key);
        writeString(value);
    };
    optional("packageUrl", _packageUrl);
    optional("remoteManifestUrl", _remoteManifestUrl);
    optional("remoteVersionUrl", _remoteVersionUrl);
    writer.Key("assets");
    writer.StartObject();
    for (const auto& [path, asset] : _assets) {
        // Inside an object the writer takes strings in turn as name and value, so the path becomes
        // the member name here.
        writeString(path);
        writer.StartObject();
        writer.Key("md5");
        writeString(asset.md5);
        writer.Key("size");
        writer.Uint64(asset.size);
        if (asset.compression == ManifestAsset::Compression::Gzip) {
            writer.Key("compressed");
            writer.String(kCompressionGzip);
        }
        optional("url", asset.url);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// The pointer leads into the map: it lasts as long as the entry does, and setAsset for the same
// path changes what it points to.
const ManifestAsset* Manifest::findAsset(const std::string& path) const {
    const auto found = _assets.find(path);
    return found == _assets.end() ? nullptr : &found->second;
}

// The asset's own URL wins. Otherwise package URL "pkg" and path "img/a.png" give "pkg/img/a.png",
// and "pkg/" gives the same. With neither URL the result is empty.
std::string Manifest::downloadUrlOf(const ManifestAsset& asset) const {
    if (!asset.url.empty()) return asset.url;
    if (_packageUrl.empty()) return {};
    std::string url = _packageUrl;
    if (url.back() != '/') url += '/';
    return url + asset.path;
}

void Manifest::setAsset(ManifestAsset asset) {
    // The key is copied out first because the same call moves the asset, its path included, into
    // the map. An entry already under that path is replaced.
    std::string path = asset.path;
    _assets.insert_or_assign(std::move(path), std::move(asset));
}

int compareVersions(std::string_view a, std::string_view b) {
    // Gives at least one part, even for empty text, and keeps empty parts: "1..2" becomes "1", ""
    // and "2". The parts are views into the arguments.
    const auto split = [](std::string_view text) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = text.find('.', start);
            parts.push_back(
                text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
            if (dot == std::string_view::npos) return parts;
            start = dot + 1;
        }
    };
    // A part is a number only if all of it is digits and it fits the type; "", "3b" and "-1" are
    // not, and are compared as text.
    const auto number = [](std::string_view part) -> std::optional<unsigned long long> {
        unsigned long long value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        return value;
    };
    const std::vector<std::string_view> left = split(a);
    const std::vector<std::string_view> right = split(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Padding with "0" lets "1.2" meet "1.2.0" as 1, 2, 0 on both sides.
        const std::string_view x = i < left.size() ? left[i] : "0";
        const std::string_view y = i < right.size() ? right[i] : "0";
        const auto nx = number(x);
        const auto ny = number(y);
        // For "1.10" and "1.9" the first parts tie and 10 beats 9, where text order would put "10"
        // first. One part that is no number makes the pair compare as text, so "3b" comes after
        // "3".
        if (nx && ny) {
            if (*nx != *ny) return *nx < *ny ? -1 : 1;
        } else if (const int order = x.compare(y); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}

}  // namespace engine
