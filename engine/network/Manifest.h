// The hot-update manifest: a version, where the newest manifest and version are published, and
// every asset with its MD5 and size. The format is described in docs/formats.md.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

struct ManifestAsset {
    enum class Compression { None, Gzip };

    // The asset's id: a '/'-separated path below the storage folder.
    std::string path;
    // Lower-case hexadecimal MD5 of the file as it is installed (after decompression).
    std::string md5;
    // Bytes of the file as it is installed.
    std::uint64_t size = 0;
    // How the download is packed.
    Compression compression = Compression::None;
    // Where to download it from; empty: the manifest's package URL followed by the path.
    std::string url;

    bool sameFileAs(const ManifestAsset& other) const { return md5 == other.md5 && size == other.size; }
    bool operator==(const ManifestAsset&) const = default;
};

class Manifest {
public:
    // A whole manifest. On failure returns nothing and `error` says what is wrong.
    static std::optional<Manifest> parse(std::string_view json, std::string& error);
    // A version file: only "version" is required (any other member is read if present).
    static std::optional<Manifest> parseVersion(std::string_view json, std::string& error);
    // Pretty JSON that parse reads back to an equal manifest.
    std::string toJson() const;

    const std::string& getVersion() const { return _version; }
    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getRemoteManifestUrl() const { return _remoteManifestUrl; }
    const std::string& getRemoteVersionUrl() const { return _remoteVersionUrl; }
    // By path.
    const std::map<std::string, ManifestAsset>& getAssets() const { return _assets; }
    const ManifestAsset* findAsset(const std::string& path) const;
    // The URL an asset downloads from.
    std::string downloadUrlOf(const ManifestAsset& asset) const;

    void setVersion(std::string version) { _version = std::move(version); }
    void setPackageUrl(std::string url) { _packageUrl = std::move(url); }
    void setRemoteManifestUrl(std::string url) { _remoteManifestUrl = std::move(url); }
    void setRemoteVersionUrl(std::string url) { _remoteVersionUrl = std::move(url); }
    void setAsset(ManifestAsset asset);

    bool operator==(const Manifest&) const = default;

private:
    static std::optional<Manifest> parseDocument(std::string_view json, bool versionOnly, std::string& error);

    std::string _version;
    std::string _packageUrl;
    std::string _remoteManifestUrl;
    std::string _remoteVersionUrl;
    std::map<std::string, ManifestAsset> _assets;
};

// Orders dotted versions part by part: numeric parts by value ("1.10" > "1.9"), others as text;
// a missing part counts as 0 ("1.2" == "1.2.0"). Negative, zero or positive like strcmp.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace engine
