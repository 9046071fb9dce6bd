// Set-up shared by the tests of texts, styles and interface strings: the fixture tables of
// tests/game/fixtures/texts on the search path, fresh user data and language, a chosen device
// locale and platform answers, and the machine's DejaVu fonts for the styles to name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/text/FontFallback.h"
#include "game/base/SdkBridge.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "tests/game/data/DataTestSupport.h"

namespace text_test {

inline std::string fixtureFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "texts")
        .generic_string();
}

// Sets the locale variables for the life of the object and puts the old values back after.
class LocaleGuard {
public:
    LocaleGuard() {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~LocaleGuard() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    // Only LANG set, to `locale` ("" clears every variable).
    void use(const std::string& locale) {
        for (const char* name : kVariables) ::unsetenv(name);
        if (!locale.empty()) ::setenv("LANG", locale.c_str(), 1);
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

class TextTest : public data_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        std::vector<std::string> paths = {fixtureFolder()};
        const std::string dejaVu = engine::findSystemFontFile("DejaVuSans.ttf");
        if (!dejaVu.empty()) paths.push_back(std::filesystem::path(dejaVu).parent_path().generic_string());
        files().setSearchPaths(paths);
        I18N::destroyInstance();
        UserData::destroyInstance();
        sdk::resetForTesting();
        sdk::setBackend([this](const std::string& command, const std::string&) {
            const auto answer = platformAnswers.find(command);
            return answer == platformAnswers.end() ? std::string() : answer->second;
        });
        locale.use("en_US.UTF-8");
    }
    void TearDown() override {
        I18N::destroyInstance();
        UserData::destroyInstance();
        sdk::resetForTesting();
        StoreTest::TearDown();
    }

    // The language the player chose in an earlier run ("" = none).
    void storeLanguageChoice(const std::string& code) {
        UserData::getInstance()->setStringByTag(I18N::kLanguageKey, code);
    }

    static std::string storedLanguageChoice() {
        return UserData::getInstance()->getStringByTag(I18N::kLanguageKey, "<absent>");
    }

    engine::HeadlessHost host;
    LocaleGuard locale;
    std::map<std::string, std::string> platformAnswers;
};

}  // namespace text_test
