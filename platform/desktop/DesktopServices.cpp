/*
 * Answers the game's text commands on a desktop. A command is looked up first among the preset
 * answers and then in a table of member functions, which take the argument string and return the
 * answer. Dialogs and videos report their outcome separately: it goes through the callback sink,
 * queued on the engine's scheduler. Start commands set up state that later ones depend on, so a
 * video offer is refused until the advert command has run.
 */
#include "platform/desktop/DesktopServices.h"

#include <rapidjson/document.h>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Scheduler.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "platform/crypto/DesBase64.h"
#include "platform/desktop/InstallationId.h"
#include "platform/desktop/PicturesFolder.h"
#include "platform/desktop/ProcessRestart.h"

#ifndef QUARROW_APP_VERSION
#error "QUARROW_APP_VERSION (the project version) comes from the build"
#endif

namespace platform {
namespace {

constexpr const char* kSharePicture = "share2.png";

// A member of the dialog request as text; "" when it is missing or not a string.
std::string member(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    // The type is tested before GetString, which rapidjson permits only on string values.
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
}

}  // namespace

DesktopServices::DesktopServices(DesktopSettings settings, std::shared_ptr<DesktopUi> ui,
                                 CallbackSink callbacks)
    : _settings(std::move(settings)), _ui(std::move(ui)), _callbacks(std::move(callbacks)) {
    // Settings left empty get their defaults here, so the handlers can call `environment` and
    // `restart` without testing them first.
    if (_settings.appVersion.empty()) _settings.appVersion = QUARROW_APP_VERSION;
    if (!_settings.environment) _settings.environment = processEnvironment;
    if (!_settings.restart) _settings.restart = restartProcess;
}

const std::map<std::string, DesktopServices::Handler>& DesktopServices::commandTable() {
    // Built on first use and shared by all instances, which works because it holds member pointers
    // and no object. Keys must match the incoming command exactly, spelling and case included,
    // since the lookup does not normalize.
    static const std::map<std::string, Handler> table = {
        {"authGameCenter", &DesktopServices::authGameCenter},
        {"UnityAdsInit", &DesktopServices::unityAdsInit},
        {"TalkingDataInit", &DesktopServices::talkingDataInit},
        {"uid", &DesktopServices::uid},
        {"appVersion", &DesktopServices::appVersion},
        {"isTraditionalChinese", &DesktopServices::isTraditionalChinese},
        {"gameID", &DesktopServices::gameId},
        {"encryptDES&Base64", &DesktopServices::encryptDesBase64},
        {"showVideoAD", &DesktopServices::showVideoAd},
        {"comfirmDialog", &DesktopServices::confirmDialog},
        {"reboot", &DesktopServices::reboot},
        {"shareBySystem", &DesktopServices::shareBySystem},
        {"reportScore", &DesktopServices::reportScore},
        {"showLeaderBoard", &DesktopServices::showLeaderBoard},
    };
    return table;
}

std::string DesktopServices::call(const std::string& command, const std::string& argument) {
    // A preset answer also suppresses the handler's side effects: with "authGameCenter" preset,
    // `_signedIn` stays false. It works for commands absent from the table too, without the
    // warning.
    if (const auto set = _answers.find(command); set != _answers.end()) return set->second;
    const auto& table = commandTable();
    const auto handler = table.find(command);
    if (handler == table.end()) {
        engine::logWarning("SDK_Call: no desktop service answers \"%s\"", command.c_str());
        return {};
    }
    return (this->*(handler->second))(argument);
}

void DesktopServices::setAnswer(const std::string& command, std::string answer) {
    _answers[command] = std::move(answer);
}

void DesktopServices::clearAnswer(const std::string& command) { _answers.erase(command); }

std::string DesktopServices::sharePicturePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kSharePicture;
}

void DesktopServices::callBackLater(const CallbackSink& sink, const std::string& name,
                                    const std::string& data) {
    // Calling an empty std::function throws, so without a sink nothing is queued.
    if (!sink) return;
    // The lambda holds copies because it runs after this function has returned, when the
    // referenced arguments may be gone.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [sink, name, data] { sink(name, data); });
}

std::string DesktopServices::authGameCenter(const std::string&) {
    // The desktop has one local player; signing in cannot fail.
    _signedIn = true;
    return {};
}

std::string DesktopServices::unityAdsInit(const std::string&) {
    _adsStarted = true;
    return {};
}

std::string DesktopServices::talkingDataInit(const std::string&) {
    // A repeated command keeps the existing recorder, so pointers handed out by analytics() stay
    // valid and what it holds is not discarded.
    if (!_analytics) _analytics = std::make_unique<AnalyticsRecorder>(installationId());
    return {};
}

std::string DesktopServices::uid(const std::string&) { return installationId(); }

std::string DesktopServices::appVersion(const std::string&) { return _settings.appVersion; }

std::string DesktopServices::isTraditionalChinese(const std::string&) {
    // The environment is read again on each call, and the answer is the text "true" or "false".
    return usesTraditionalChinese(desktopLocale(_settings.environment)) ? "true" : "false";
}

std::string DesktopServices::gameId(const std::string&) { return _settings.gameId; }

std::string DesktopServices::encryptDesBase64(const std::string& argument) {
    // The qualification is needed: inside the class the bare name finds this member function, not
    // the free one.
    auto cipher = platform::encryptDesBase64(argument);
    if (!cipher) {
        engine::logWarning("encryptDES&Base64: the argument must be an 8-character key, '#', then the text");
        return {};
    }
    return *cipher;
}

std::string DesktopServices::showVideoAd(const std::string&) {
    // Like the ad service it stands for, nothing is offered before it was started.
    if (!_adsStarted || !_ui) return {};
    // Capturing a copy of the sink rather than `this` lets the player close the video after these
    // services are destroyed. Even a UI that calls back at once only queues the result, so
    // "isReady" is returned before "videoADClosed" is delivered.
    const bool offered = _ui->offerVideo(
        [sink = _callbacks](const std::string& result) { callBackLater(sink, "videoADClosed", result); });
    return offered ? "isReady" : "";
}

std::string DesktopServices::confirmDialog(const std::string& argument) {
    rapidjson::Document request;
    std::string why;
    // The order matters: member() may only be given an object, so parsing and IsObject have to
    // succeed before the key is looked up. An empty key is refused as well, because it becomes the
    // name of the callback.
    if (!engine::json::parseText(request, argument, why) || !request.IsObject() ||
        member(request, "key").empty()) {
        engine::logWarning("comfirmDialog: expected a JSON object with a \"key\", got \"%s\"",
                           argument.c_str());
        return {};
    }
    if (!_ui) return {};
    const std::string key = member(request, "key");
    // A request with the key "quit" ends in a callback named "quit" whose data is "confirm" or
    // "cancel". Missing title, message or button texts are passed on as empty strings.
    _ui->confirm({member(request, "title"), member(request, "msg"), member(request, "cancel"),
                  member(request, "confirm")},
                 [sink = _callbacks, key](bool confirmed) {
                     callBackLater(sink, key, confirmed ? "confirm" : "cancel");
                 });
    return {};
}

std::string DesktopServices::reboot(const std::string&) {
    _settings.restart(_settings.arguments);
    return {};
}

std::string DesktopServices::shareBySystem(const std::string& argument) {
    // Tested before the picture is handled, so no copy is made when there is no UI to announce it.
    if (!_ui) return {};
    _ui->share(argument, keepSharedPicture());
    return {};
}

std::string DesktopServices::keepSharedPicture() const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string picture = sharePicturePath();
    if (!files->isFileExist(picture)) return {};
    const std::string& folder = _settings.picturesFolder;
    if (folder.empty()) return picture;
    // Each share is kept beside the player's other pictures; the game overwrites its own copy.
    std::string reason;
    // Folder and name are joined as they are, so any separator has to come from one of the two.
    const std::string kept = folder + sharedPictureName(folder);
    // Evaluation stops at the first failure: if the folder cannot be made, no write is tried and
    // `reason` stays empty. Either failure falls back to the game's own file, so the share still
    // goes ahead.
    if (!files->createDirectory(folder) ||
        !files->writeDataToFile(files->getDataFromFile(picture), kept, reason)) {
        engine::logWarning("shareBySystem: the picture cannot be kept in \"%s\" (%s); it stays at \"%s\"",
                           folder.c_str(), reason.c_str(), picture.c_str());
        return picture;
    }
    return kept;
}

std::string DesktopServices::reportScore(const std::string& argument) {
    // The result can be ignored because report() logs a malformed argument itself.
    _leaderboards.report(argument);
    return {};
}

std::string DesktopServices::showLeaderBoard(const std::string&) {
    if (_ui) _ui->showLeaderboards(_leaderboards.best());
    return {};
}

}  // namespace platform
