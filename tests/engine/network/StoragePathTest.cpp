#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/StoragePath.h"

namespace engine {
namespace {

TEST(StoragePathTest, RelativePathsStayInsideTheFolder) {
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

}  // namespace
}  // namespace engine
