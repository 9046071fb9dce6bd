// A desktop-services fixture: a headless engine, a private writable folder, the headless player,
// and records of the callbacks and restarts the services cause.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/HeadlessUi.h"

namespace platform_test {

namespace fs = std::filesystem;

using Callback = std::pair<std::string, std::string>;

class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() {
        _writable = "quarrow-desktop-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(_writable.begin(), _writable.end(), '/', '_');
        fs::remove_all(folder());
        fs::create_directories(folder());
        engine::FileUtils::getInstance()->setWritablePath(folder().string() + "/");
        services = makeServices();
    }
    ~DesktopFixture() override {
        engine::FileUtils::getInstance()->setWritablePath("");
        fs::remove_all(folder());
    }

    fs::path folder() const { return fs::temp_directory_path() / _writable; }

    // A new run of the services on the same folder (what a restart of the app sees).
    std::unique_ptr<platform::DesktopServices> makeServices() {
        platform::DesktopSettings settings;
        settings.gameId = "quarrow-test";
        settings.arguments = {"quarrow", "--lang", "en"};
        settings.picturesFolder = picturesFolder;
        settings.environment = [this](const char* name) {
            const auto found = environment.find(name);
            return found == environment.end() ? std::string{} : found->second;
        };
        settings.restart = [this](const std::vector<std::string>& arguments) {
            restarts.push_back(arguments);
        };
        return std::make_unique<platform::DesktopServices>(
            std::move(settings), ui,
            [this](const std::string& name, const std::string& data) { callbacks.emplace_back(name, data); });
    }

    engine::HeadlessHost host;
    std::map<std::string, std::string> environment;
    // Empty: shared pictures stay in the writable folder.
    std::string picturesFolder;
    std::shared_ptr<platform::HeadlessUi> ui = std::make_shared<platform::HeadlessUi>();
    std::vector<Callback> callbacks;
    std::vector<std::vector<std::string>> restarts;
    std::unique_ptr<platform::DesktopServices> services;

private:
    std::string _writable;
};

}  // namespace platform_test
