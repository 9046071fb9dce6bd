// The platform side of the bridge on a computer: answers every command the game sends, in the
// way a player expects there, and reports the ends of long actions through the callbacks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/desktop/DesktopLocale.h"
#include "platform/desktop/DesktopUi.h"
#include "platform/desktop/Leaderboards.h"

namespace platform {

struct DesktopSettings {
    // The game's identifier sent with leaderboard requests.
    std::string gameId = "quarrow-desktop";
    // Empty: the project version the build was made from.
    std::string appVersion;
    // The whole argv of this run, program name first: "reboot" starts it again with these.
    std::vector<std::string> arguments;
    Environment environment = processEnvironment;
    // Where a shared picture is kept for the player (the desktop's pictures folder). Empty: it
    // stays in the writable folder, where the game wrote it.
    std::string picturesFolder;
    // Empty: restartProcess. Tests put a recorder here.
    std::function<void(const std::vector<std::string>& arguments)> restart;
};

class DesktopServices {
public:
    // What a callback goes to (the bridge's javaCallBack).
    using CallbackSink = std::function<void(const std::string& name, const std::string& data)>;

    DesktopServices(DesktopSettings settings, std::shared_ptr<DesktopUi> ui, CallbackSink callbacks);

    // The answer to one command, "" for none. Unknown commands are logged. Callbacks a command
    // causes are delivered on the engine thread in the next frame, never inside this call: the
    // caller first finishes what it does after sending (the bomb dialog pauses the engine).
    std::string call(const std::string& command, const std::string& argument);

    // Headless runs: a set answer is returned instead of running the command's service.
    void setAnswer(const std::string& command, std::string answer);
    void clearAnswer(const std::string& command);

    // The local stand-ins that "authGameCenter", "UnityAdsInit" and "TalkingDataInit" start.
    bool isSignedIn() const { return _signedIn; }
    bool areAdsStarted() const { return _adsStarted; }
    // Null until "TalkingDataInit".
    AnalyticsRecorder* analytics() const { return _analytics.get(); }
    Leaderboards& leaderboards() { return _leaderboards; }

    // The picture "shareBySystem" points to, in the writable folder.
    static std::string sharePicturePath();

private:
    using Handler = std::string (DesktopServices::*)(const std::string& argument);
    static const std::map<std::string, Handler>& commandTable();

    std::string authGameCenter(const std::string& argument);
    std::string unityAdsInit(const std::string& argument);
    std::string talkingDataInit(const std::string& argument);
    std::string uid(const std::string& argument);
    std::string appVersion(const std::string& argument);
    std::string isTraditionalChinese(const std::string& argument);
    std::string gameId(const std::string& argument);
    std::string encryptDesBase64(const std::string& argument);
    std::string showVideoAd(const std::string& argument);
    std::string confirmDialog(const std::string& argument);
    std::string reboot(const std::string& argument);
    std::string shareBySystem(const std::string& argument);
    // Where the shared picture is for the player: a copy in the pictures folder when one is set,
    // else the game's own file; "" when there is none.
    std::string keepSharedPicture() const;
    std::string reportScore(const std::string& argument);
    std::string showLeaderBoard(const std::string& argument);

    // Queues the callback for the engine thread's next frame. Static: the player may answer a
    // window's prompt after these services are gone.
    static void callBackLater(const CallbackSink& sink, const std::string& name, const std::string& data);

    DesktopSettings _settings;
    std::shared_ptr<DesktopUi> _ui;
    CallbackSink _callbacks;
    std::map<std::string, std::string> _answers;
    bool _signedIn = false;
    bool _adsStarted = false;
    std::unique_ptr<AnalyticsRecorder> _analytics;
    Leaderboards _leaderboards;
};

}  // namespace platform
