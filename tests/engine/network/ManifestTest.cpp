/*
 * Checks the reading, writing and comparing of the manifests that list downloadable assets with
 * their digest and size. One complete manifest is parsed, looked up and sent through a round trip,
 * while a table of broken ones checks that each refusal names its cause. The remaining tests cover
 * version-only files, the building of download addresses and the ordering of version strings.
 * Parsing yields an empty result on failure and puts the reason in the caller's error string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/Manifest.h"

namespace engine {
namespace {

// Each asset exercises something different: an upper-case digest, a compressed file, and an
// address of its own next to a member the parser must skip. The package address has no trailing
// slash, so joining has to add one.
const char* const kFull = R"({
  "version": "1.2.10",
  "packageUrl": "http://127.0.0.1:9/res",
  "remoteManifestUrl": "http://127.0.0.1:9/res/project.manifest",
  "remoteVersionUrl": "http://127.0.0.1:9/res/version.manifest",
  "assets": {
    "images/bg.png": {"md5": "0CC175B9C0F1B6A831C399E269772661", "size": 1},
    "configs/map.json": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 3, "compressed": "gzip"},
    "fonts/a.ttf": {"md5": "d41d8cd98f00b204e9800998ecf8427e", "size": 0, "url": "http://elsewhere/a.ttf",
                    "comment": "members we do not know are ignored"}
  }
})";

TEST(ManifestTest, ReadsEveryMember) {
    std::string error;
    const auto manifest = Manifest::parse(kFull, error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->getVersion(), "1.2.10");
    EXPECT_EQ(manifest->getRemoteManifestUrl(), "http://127.0.0.1:9/res/project.manifest");
    EXPECT_EQ(manifest->getRemoteVersionUrl(), "http://127.0.0.1:9/res/version.manifest");
    // The unknown "comment" member must neither fail the parse nor count as an asset.
    ASSERT_EQ(manifest->getAssets().size(), 3u);

    const ManifestAsset* bg = manifest->findAsset("images/bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->md5, "0cc175b9c0f1b6a831c399e269772661");  // kept in lower case
    EXPECT_EQ(bg->size, 1u);
    EXPECT_EQ(bg->compression, ManifestAsset::Compression::None);
    EXPECT_EQ(manifest->downloadUrlOf(*bg), "http://127.0.0.1:9/res/images/bg.png");

    EXPECT_EQ(manifest->findAsset("configs/map.json")->compression, ManifestAsset::Compression::Gzip);
    // An asset's own address wins over the package address joined with its path.
    EXPECT_EQ(manifest->downloadUrlOf(*manifest->findAsset("fonts/a.ttf")), "http://elsewhere/a.ttf");
    EXPECT_EQ(manifest->findAsset("missing"), nullptr);
}

TEST(ManifestTest, WritesWhatItReadsBack) {
    std::string error;
    const auto manifest = Manifest::parse(kFull, error);
    ASSERT_TRUE(manifest);
    // The second parse reads what the first result wrote, so a member that toJson drops or alters
    // shows up as an inequality below.
    const auto again = Manifest::parse(manifest->toJson(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *manifest);
}

// Each case is refused, and the error must contain the given fragment. Only the fragment is
// compared, so the rest of the wording can change freely.
TEST(ManifestTest, BrokenManifestsSayWhatIsWrong) {
    struct Case {
        std::string json;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"", "JSON error"},
        {"{\"version\": \"1\", \"assets\": {}", "JSON error"},
        {"[1, 2]", "top level"},
        {R"({"assets": {}})", "version"},
        {R"({"version": 3, "assets": {}})", "version"},
        {R"({"version": ""})", "version"},
        {R"({"version": "1"})", "assets"},
        {R"({"version": "1", "assets": []})", "assets"},
        {R"({"version": "1", "packageUrl": 5, "assets": {}})", "packageUrl"},
        {R"({"version": "1", "assets": {"a": 1}})", "asset \"a\""},
        {R"({"version": "1", "assets": {"a": {"size": 1}}})", "md5"},
        {R"({"version": "1", "assets": {"a": {"md5": "abc", "size": 1}}})", "md5"},
        {R"({"version": "1", "assets": {"a": {"md5": "zz0150983cd24fb0d6963f7d28e17f72", "size": 1}}})",
         "md5"},
        {R"({"version": "1", "assets": {"a": {"md5": "900150983cd24fb0d6963f7d28e17f72"}}})", "size"},
        {R"({"version": "1", "assets": {"a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": -1}}})",
         "size"},
        {R"({"version": "1", "assets": {"a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 1.5}}})",
         "size"},
        {R"({"version": "1", "assets": {"a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 1,
             "compressed": "zip"}}})",
         "compression"},
        {R"({"version": "1", "assets": {"a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 1},
                                        "a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 1}}})",
         "twice"},
        {R"({"version": "1", "assets": {"a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 1},
                                        "./b/../a": {"md5": "900150983cd24fb0d6963f7d28e17f72", "size": 2}}})",
         "twice"},
        {R"({"version": "1\u0000", "assets": {}})", "control character"},
        {R"({"version": "\u0000", "assets": {}})", "control character"},
        {R"({"version": "1.0\n", "assets": {}})", "control character"},
        {R"({"version": "1.\u007f", "assets": {}})", "control character"},
        {std::string(100'000, '[') + std::string(100'000, ']'), "nested deeper"},
        {"{\"version\": \"1\", \"assets\": {}, \"x\": " + std::string(600, '[') + std::string(600, ']') + "}",
         "nested deeper"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the search.
        std::string error;
        EXPECT_FALSE(Manifest::parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(ManifestTest, AVersionFileNeedsOnlyItsVersion) {
    std::string error;
    const auto version = Manifest::parseVersion(R"({"version": "2.0"})", error);
    ASSERT_TRUE(version) << error;
    EXPECT_EQ(version->getVersion(), "2.0");
    // The text parseVersion has just accepted lacks "assets", which the full parse insists on.
    EXPECT_FALSE(Manifest::parse(R"({"version": "2.0"})", error));
    EXPECT_FALSE(Manifest::parseVersion(R"({"assets": {}})", error));
}

TEST(ManifestTest, PackageUrlJoinsWithOneSlash) {
    Manifest manifest;
    ManifestAsset asset;
    asset.path = "ui/button.png";
    // With no package address and none on the asset there is nothing to join, and the result is
    // empty rather than a bare path.
    EXPECT_EQ(manifest.downloadUrlOf(asset), "");
    manifest.setPackageUrl("http://host/res/");
    EXPECT_EQ(manifest.downloadUrlOf(asset), "http://host/res/ui/button.png");
    manifest.setPackageUrl("http://host/res");
    EXPECT_EQ(manifest.downloadUrlOf(asset), "http://host/res/ui/button.png");
}

// Numeric parts compare as numbers, so "1.10" is above "1.9" although plain text order says the
// opposite. A missing part counts as zero, making "1.2" equal to "1.2.0", and leading zeros do not
// matter. Parts that are not numbers fall back on text order, as in "1.a" before "1.b".
TEST(ManifestTest, VersionsCompareByNumberPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        // Compared exactly, so the function has to return -1, 0 or 1 and not just a value of the
        // right sign.
        int order;
    };
    const std::vector<Case> cases = {
        {"1.0", "1.0", 0},          {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0},
        {"1.2.1", "1.2", 1},        {"2", "10", -1},    {"1.0.0", "1.0.1", -1},
        {"1.0-beta", "1.0-rc", -1}, {"1.a", "1.b", -1}, {"007", "7", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign; a comparison that treats its two sides
        // differently fails here.
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

}  // namespace
}  // namespace engine
