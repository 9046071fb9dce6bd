// Where a desktop player's pictures go: the XDG pictures directory from the environment or the
// user-dirs file, else ~/Pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/desktop/PicturesFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(PicturesFolder, ReadsTheUserDirsFile) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
        {"# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/p/Bilder"},
        {"  XDG_PICTURES_DIR=\"/data/photos\"", "/data/photos"},
        // The last setting wins, as the shell that reads the file would have it.
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},
        // The home folder itself means no pictures folder; neither quotes nor a path: ignored.
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", ""},
        {"#XDG_PICTURES_DIR=\"$HOME/x\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::picturesDirFromUserDirs(c.text, "/home/p"), c.expected);
    }
}

TEST(PicturesFolder, TheEnvironmentThenTheUserDirsFileThenPicturesInTheHomeFolder) {
    const fs::path config = fs::temp_directory_path() / ("quarrow-pictures-" + std::to_string(::getpid()));
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    const struct {
        const char* what;
        std::map<std::string, std::string> environment;
        std::string expected;
    } cases[] = {
        {"environment", {{"HOME", "/home/p"}, {"XDG_PICTURES_DIR", "/pics"}}, "/pics/"},
        {"user dirs", {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", config.string()}}, "/home/p/Fotos/"},
        {"no user dirs file",
         {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", (config / "none").string()}},
         "/home/p/Pictures/"},
        {"nothing known", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto environment = [&c](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string{} : found->second;
        };
        EXPECT_EQ(platform::picturesFolder(environment), c.expected);
    }
    fs::remove_all(config);
}

}  // namespace
