/*
 * Checks how asset paths are turned into paths inside a storage folder. The normalising step drops
 * "." and empty parts and resolves "..", and a path that climbs out or names no file is refused
 * with a reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/StoragePath.h"

namespace engine {
namespace {

TEST(StoragePathTest, RelativePathsStayInsideTheFolder) {
    // Going up is allowed as long as the path stays inside, as "images/../c.png" does. "..hidden"
    // is an ordinary name that merely begins with dots.
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"images/a.png", "/data/store/images/a.png"},     {"a.png", "/data/store/a.png"},
        {"./images//b.png", "/data/store/images/b.png"},  {"images/../c.png", "/data/store/c.png"},
        {"..hidden/d.png", "/data/store/..hidden/d.png"},
    };
    for (const auto& [asset, expected] : accepted) {
        std::string why;
        const auto full = pathInsideStorage("/data/store/", asset, why);
        ASSERT_TRUE(full) << asset << ": " << why;
        EXPECT_EQ(*full, expected);
    }
}

TEST(StoragePathTest, PathsThatLeaveTheFolderAreRefused) {
    // "a/../../x" goes down one level and up two, so it ends outside. "images/.." and "images/"
    // stay inside but name no file. The explicit length 3 keeps the zero byte in the string;
    // without it the literal would end at "a", an acceptable path.
    const std::vector<std::string> refused = {
        "",          "../x",    "a/../../x",    "..", "/etc/passwd",
        "images/..", "images/", "a\\..\\..\\x", ".",  std::string("a\0b", 3),
    };
    for (const auto& asset : refused) {
        std::string why;
        EXPECT_FALSE(pathInsideStorage("/data/store/", asset, why)) << asset;
        EXPECT_FALSE(why.empty()) << asset;
    }
}

TEST(StoragePathTest, EverySpellingOfAFileHasOneNormalForm) {
    // The last spelling enters x and y and leaves both again, so it ends up at the top.
    const std::vector<std::string> spellings = {"project.manifest", "./project.manifest",
                                                "a/../project.manifest", ".//project.manifest",
                                                "x/./y/../../project.manifest"};
    for (const auto& spelling : spellings) {
        std::string why;
        EXPECT_EQ(normalisedAssetPath(spelling, why), "project.manifest") << spelling << ": " << why;
    }
    std::string why;
    EXPECT_EQ(normalisedAssetPath("images//./a.png", why), "images/a.png");
    EXPECT_FALSE(normalisedAssetPath("../project.manifest", why));
}

}  // namespace
}  // namespace engine
