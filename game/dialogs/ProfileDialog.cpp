/*
 * Builds the player's card and wires its buttons. init loads the layout, fills the titles and
 * makes the language and journal buttons, then has the play time counted and the position saved
 * before showStatistics reads the figures from UserData. The arrows only set the language in I18N;
 * the titles and button labels redraw themselves through listeners that fillAndFollowLanguage ties
 * to their nodes. The journal button is cloned from the back button, so it must be made before
 * that one is converted. The journal and rank dialogs open in the card's parent, over the card.
 */
#include "game/dialogs/ProfileDialog.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/ui/NodeCloner.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/base/SdkBridge.h"
#include "game/base/TypedEvents.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/JournalDialog.h"
#include "game/dialogs/RankDialog.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/GameTracer.h"
#include "game/online/ShareUtils.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/world/MapControlor.h"

namespace {

// Room kept between the name and the edge of its box.
constexpr float kNameBoxPadding = 14.0f;

// A text of the card and how it is dressed; `fitted` titles are right aligned in 168 × 42.
struct Title {
    // The node's name below "bgContainer"; a name the layout lacks is skipped when the titles are
    // filled.
    const char* node;
    // The key of the text in I18N, looked up again at every language change.
    const char* key;
    const char* style;  // "" for none
    bool fitted;
};

constexpr Title kTitles[] = {
    {"lang", "tag", "", false},
    {"title", "file", "dialTitle", false},
    {"nameTitle", "nick", "", false},
    {"digTitle", "depth", "", true},
    {"speedTitle", "clickspeed", "", true},
    {"timePerSec", "ts", "", true},
    {"timeTitle", "gametime", "", true},
};

void fillTitle(engine::Node* node, const Title& title) {
    const std::string text = I18N::getString(title.key);
    if (*title.style != '\0') {
        FontStyle::setStringAndFontStyle(node, text, title.style);
    } else {
        dialog_nodes::setString(node, text);
    }
    if (!title.fitted) return;
    // A node of another type keeps its alignment but still gets the size limit below.
    if (auto* widget = dynamic_cast<engine::Text*>(node))
        widget->setTextHorizontalAlignment(engine::TextHAlign::Right);
    // Comes after the text is set and is repeated at each language change, since the new words may
    // be longer than the old.
    FontStyle::setMaxSize(node, 168, 42, 24);
}

// The journal's row above the back button, in the back button's heights.
constexpr float kJournalRowStep = 1.25f;

// Fills the node now and again at every language change, for as long as the node lives.
void fillAndFollowLanguage(engine::Node* node, std::function<void()> fill) {
    // Callers pass the result of a node lookup unchecked and rely on this test.
    if (node == nullptr) return;
    fill();
    // The function is moved away only after its first call; moved earlier, it could be empty when
    // fill() runs.
    events::listen(events::kLanguageChange, node, std::move(fill));
}

// Sets the language and nothing more: what is on screen is refilled by the listeners for
// kLanguageChange.
void switchLanguage(bool forward) {
    I18N* texts = I18N::getInstance();
    const auto& languages = texts->getSupportLangs();
    const std::string current = texts->getLanguageType();
    texts->setLanguageType(forward ? ProfileDialog::nextLanguage(languages, current)
                                   : ProfileDialog::previousLanguage(languages, current));
}

// Gives languages.size() for a language that is not in the list, so the result must not be used as
// an index unchecked.
std::size_t indexOf(const std::vector<std::string>& languages, const std::string& current) {
    return static_cast<std::size_t>(std::find(languages.begin(), languages.end(), current) -
                                    languages.begin());
}

}  // namespace

ProfileDialog* ProfileDialog::create() { return initialised(new ProfileDialog()); }

std::string ProfileDialog::playTimeText(int seconds) {
    char buffer[32];
    // % and / group from the left, so the minutes of 3725 are 125 / 60 = 2. The 02 is a least
    // width and cuts nothing off: 360000 seconds give "100:00:00".
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return buffer;
}

std::string ProfileDialog::previousLanguage(const std::vector<std::string>& languages,
                                            const std::string& current) {
    // An empty list has no last element to wrap to, so the current language is kept.
    if (languages.empty()) return current;
    const std::size_t i = indexOf(languages, current);
    // With the languages en, de and fr, "de" has index 1 and gives "en", while "en" has index 0
    // and wraps to "fr". An unknown language has index 3 and also gives "fr", the last one.
    return i == 0 ? languages.back() : languages[i - 1];
}

std::string ProfileDialog::nextLanguage(const std::vector<std::string>& languages,
                                        const std::string& current) {
    // Also keeps the remainder below from dividing by zero.
    if (languages.empty()) return current;
    // With three languages the last has index 2, and (2 + 1) % 3 = 0 wraps to the first.
    return languages[(indexOf(languages, current) + 1) % languages.size()];
}

bool ProfileDialog::init() {
    if (!CommonDialog::init()) return false;
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(this, kLayout);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    dialog_nodes::pauseTimelineAt(ui, kLayout, 1);
    engine::Node* background = dialog_nodes::nodeAt(ui, "bgContainer");
    // Everything below is looked up under this node, so a layout without it counts as a failed
    // build.
    if (background == nullptr) return false;

    fillTitles(background);
    makeLanguageButtons(background);

    makeJournalButton(background);
    engine::Node* backNode = dialog_nodes::nodeAt(background, "btn_fan_hui");
    if (backNode) {
        engine::Node* label = backNode->getChildByName("label");
        fillAndFollowLanguage(
            label, [label] { FontStyle::setStringAndFontStyle(label, I18N::getString("cancel"), "Btn"); });
        DialogHelper::setDialogBackBtn(this, ButtonMaker::convertSpriteToBtn(backNode));
    }

    // These two calls stay ahead of showStatistics, which reads "playTime" and "position", so that
    // the card shows the figures as of now.
    GameTracer::getInstance()->countPlayTime();
    MapControlor::getInstance()->savePosition(false);
    showStatistics(background);
    makeShareButtons(background);
    DialogEffect::setZoomEffect(this);
    // The uploads follow the counting and saving above, so they do not run ahead of the figures
    // being brought up to date.
    DepthRank::getInstance()->uploadData();
    APMRank::getInstance()->uploadData();
    return true;
}

void ProfileDialog::fillTitles(engine::Node* background) {
    for (const Title& title : kTitles) {
        engine::Node* node = dialog_nodes::nodeAt(background, title.node);
        // The node pointer and the title are captured by value, because the listener goes on being
        // called long after this loop has ended.
        fillAndFollowLanguage(node, [node, title] { fillTitle(node, title); });
    }
}

void ProfileDialog::makeLanguageButtons(engine::Node* background) {
    for (const auto& [name, forward] :
         {std::pair{"changeLangLeft", false}, std::pair{"changeLangRight", true}}) {
        ButtonBase* button = ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(background, name));
        // The init capture gives the callback its own copy of the direction, which is gone from
        // the loop by the time the button is tapped.
        if (button) button->setCallBack([forward = forward](engine::Node*) { switchLanguage(forward); });
    }
}

void ProfileDialog::showStatistics(engine::Node* background) {
    UserData* data = UserData::getInstance();
    // The box's content size is unscaled, so its scale is multiplied in before the padding comes
    // off both sides: a box 100 wide at scale 2 leaves 200 - 28 = 172 for the name.
    if (auto* name = dynamic_cast<engine::TextField*>(dialog_nodes::nodeAt(background, "name"))) {
        // The longest name, in the widest script, still stays inside its box on one line.
        if (engine::Node* box = dialog_nodes::nodeAt(background, "nameBox"))
            name->setDisplayWidth(box->getContentSize().width * box->getScaleX() - 2.0f * kNameBoxPadding);
        name->setString(data->getStringByTag("userName", ""));
        // Only the end of editing counts: the name is stored as typed, once the keyboard goes.
        name->addEventListener([](engine::TextField* field, engine::TextFieldEvent event) {
            // The other events of the field, such as those sent while typing, store nothing.
            if (event != engine::TextFieldEvent::DetachWithIME) return;
            UserData* stored = UserData::getInstance();
            // Closing the keyboard on an unchanged name writes nothing. An emptied field counts as
            // a change and is stored empty.
            if (field->getString() != stored->getStringByTag("userName", ""))
                stored->setStringByTag("userName", field->getString());
        });
    }
    dialog_nodes::setString(dialog_nodes::nodeAt(background, "deep"),
                            std::to_string(data->getIntByTag("position", 0)));
    engine::Node* speed = dialog_nodes::nodeAt(background, "speed");
    dialog_nodes::setString(speed, std::to_string(data->getIntByTag("topSpeed", 0)));
    // Must follow the setString above, since the figure's width depends on its digits: a speed at
    // x = 200 that is 45 wide puts the unit at 255.
    if (engine::Node* unit = dialog_nodes::nodeAt(background, "timePerSec"); unit && speed)
        unit->setPositionX(speed->getPositionX() + speed->getContentSize().width + 10);
    dialog_nodes::setString(dialog_nodes::nodeAt(background, "time"),
                            playTimeText(data->getIntByTag("playTime", 0)));
}

void ProfileDialog::makeShareButtons(engine::Node* background) {
    if (ButtonBase* share =
            ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(background, "btn_fen_xiang"))) {
        // Worked out once and copied into the callback, so it is the button's place at the time
        // the card was built.
        const engine::Vec2 point = dialog_nodes::sharePoint(share);
        share->setCallBack([point](engine::Node*) { ShareUtils::shareEarth(point); });
    }
    if (ButtonBase* board =
            ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(background, "btn_pai_hang"))) {
        board->setOnceMode(false);
        board->setVisible(false);
        board->setCallBack([](engine::Node*) { SDK_Call("showLeaderBoard", ""); });
    }
    // The game's own boards, in a dialog over this one.
    if (ButtonBase* rank = ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(background, "btn_rank"))) {
        // The card stays open beneath the boards, so the button has to work again when the player
        // comes back to it.
        rank->setOnceMode(false);
        // The parent is asked for at the tap, not here: during init the card has not been added to
        // a node yet.
        rank->setCallBack([this](engine::Node*) { DialogHelper::open(RankDialog::create(), getParent()); });
    }
}

void ProfileDialog::makeJournalButton(engine::Node* background) {
    // A copy of the back button (taken before that becomes a button), one row above it.
    engine::Node* backNode = dialog_nodes::nodeAt(background, "btn_fan_hui");
    engine::Node* copy = engine::cloneNode(backNode);
    if (copy == nullptr) return;
    // Named before it joins the background, where init afterwards looks for "btn_fan_hui" and must
    // find the original.
    copy->setName("btn_journal");
    // A back button at y = 100 that is 80 high puts the copy at 100 + 80 × 1.25 = 200, which
    // leaves a quarter of its height between the two.
    copy->setPositionY(backNode->getPositionY() + backNode->getContentSize().height * kJournalRowStep);
    background->addChild(copy);
    engine::Node* label = copy->getChildByName("label");
    fillAndFollowLanguage(
        label, [label] { FontStyle::setStringAndFontStyle(label, I18N::getString("journal"), "Btn"); });
    if (ButtonBase* journal = ButtonMaker::convertSpriteToBtn(copy)) {
        journal->setOnceMode(false);
        journal->setCallBack(
            [this](engine::Node*) { DialogHelper::open(JournalDialog::create(), getParent()); });
    }
}
