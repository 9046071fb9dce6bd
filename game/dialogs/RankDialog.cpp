/*
 * Fills a fixed set of list rows from one of two score boards, chosen by tab. Set-up builds the
 * tabs, the rows, the player's own row and a message label, then subscribes to both boards and
 * asks them to refresh. From then on a tab press or a board's event leads to updateRank, which
 * redraws from the board's current state and ignores a board whose tab is not shown. The list
 * pointer is the switch for the row code: while it is null, row lookups give null and the row
 * steps do nothing.
 */
#include "game/dialogs/RankDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "game/base/TypedEvents.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/dialogs/DialogNodes.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/ui/UIHelper.h"

namespace {

constexpr const char* kMedals[] = {"icon_jin.png", "icon_yin.png", "icon_tong.png"};
// Must equal the length of kMedals, since each row index below it is used to pick a picture.
constexpr int kMedalCount = 3;
constexpr float kNameScoreGap = 12.0f;
constexpr int kMessageFontSize = 26;
constexpr float kMessagePadding = 30.0f;

// Null for a null node as well as for one of another type, so callers need a single test.
engine::ListView* listOf(engine::Node* node) { return dynamic_cast<engine::ListView*>(node); }

// The row's child `name`, quietly null: the layout's own errors are reported once, at set-up.
engine::Node* part(engine::Node* row, const char* name) { return row ? row->getChildByName(name) : nullptr; }

}  // namespace

RankDialog* RankDialog::create() { return initialised(new RankDialog()); }

// A missing layout or background makes creation fail, but a missing tab, back button or list does
// not: the dialog then opens without that part.
bool RankDialog::init() {
    if (!Dialog::init()) return false;
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(this, kLayout);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    engine::Node* background = dialog_nodes::nodeAt(ui, "bgContainer");
    if (background == nullptr) return false;

    if (ButtonBase* back = ButtonMaker::convertSpriteToBtn(dialog_nodes::nodeAt(background, "btn_fan_hui")))
        DialogHelper::setDialogBackBtn(this, back);
    makeTabs(background);
    makeRows(dialog_nodes::nodeAt(background, "scrollView"));
    // Set by makeRows only when the list and its row model were both usable. The own row goes
    // first because it shortens the list, and the message is centred on the list's final size.
    if (_list) {
        makeOwnRow(background, listOf(_list)->getItem(0));
        makeMessage(background);
    }

    // Both subscriptions stand before the refreshes below, so a board that announces its data
    // during update() is already heard.
    events::listen(events::kDepthRankUpdated, this, [this] { updateRank(kDepth); });
    events::listen(events::kApmRankUpdated, this, [this] { updateRank(kApm); });

    currentRank = kDepth;
    DepthRank::getInstance()->update();
    APMRank::getInstance()->update();
    // Draws at once whatever the board holds now, either the "updating" rows or finished scores,
    // without waiting for an event.
    updateRank(kDepth);
    DialogEffect::setZoomEffect(this);
    return true;
}

void RankDialog::makeTabs(engine::Node* background) {
    _depthTab = ButtonMaker::convertIndexBtn(dialog_nodes::nodeAt(background, "btn_deep"));
    _speedTab = ButtonMaker::convertIndexBtn(dialog_nodes::nodeAt(background, "btn_speed"));
    // The buttons replace their containers; they keep the names so the tabs can still be found.
    if (_depthTab) {
        _depthTab->setName("btn_deep");
        _depthTab->setCallBack([this](engine::Node*) { showTab(kDepth); });
        _depthTab->setSelected(true);
    }
    if (_speedTab) {
        _speedTab->setName("btn_speed");
        _speedTab->setCallBack([this](engine::Node*) { showTab(kApm); });
        _speedTab->setSelected(false);
    }
}

// The current name must change before updateRank is called, because updateRank returns early for
// any other name.
void RankDialog::showTab(const std::string& name) {
    currentRank = name;
    updateRank(name);
    if (_depthTab) _depthTab->setSelected(name == kDepth);
    if (_speedTab) _speedTab->setSelected(name != kDepth);
}

void RankDialog::makeRows(engine::Node* listNode) {
    engine::ListView* list = listOf(listNode);
    if (list == nullptr) {
        if (listNode) engine::logWarning("\"%s\": \"scrollView\" is not a list view; no rows", kLayout);
        return;
    }
    engine::Node* model = list->getItem(0);
    // The first item is the template for all the rows, so its name is checked before anything is
    // cloned from it.
    if (model == nullptr || model->getName() != "item") {
        engine::logWarning("\"%s\": the list view has no row \"item\"; no rows", kLayout);
        return;
    }
    _list = list;
    list->setScrollBarColor({255, 255, 255});
    list->setItemModel(model);
    // Starts at 1 because the layout's own item already serves as row 0; 99 copies bring the list
    // to 100 rows.
    for (int i = 1; i < kRowCount; ++i) list->pushBackDefaultItem();

    for (int n = 0; n < kRowCount; ++n) {
        engine::Node* row = rowAt(n);
        // Rows 0 to 2 show a medal picture and hide the number; row 3 is the first with a number,
        // "4". Ranks belong to the row position, so they are set once here and updateRank never
        // touches them.
        const bool medal = n < kMedalCount;
        if (engine::Node* rankNum = part(row, "rankNum")) {
            rankNum->setVisible(!medal);
            if (!medal) dialog_nodes::setString(rankNum, std::to_string(n + 1));
        }
        if (engine::Node* icon = part(row, "icon")) {
            icon->setVisible(medal);
            if (auto* image = dynamic_cast<engine::ImageView*>(icon); image && medal)
                image->loadTexture(kMedals[n]);
        }
    }
}

// Null without a list; the helpers that take a row pass that null on through part().
engine::Node* RankDialog::rowAt(int index) const {
    engine::ListView* list = listOf(_list);
    return list ? list->getItem(index) : nullptr;
}

// Runs on tab presses and on board events alike. It draws the own standing first, then decides on
// the message, and then fills either placeholder rows or real ones.
void RankDialog::updateRank(const std::string& name) {
    if (name != currentRank) return;
    // Any name but kDepth means the click speed board. The casts give both branches the common
    // base type that the conditional needs.
    const RankList& board = name == kDepth ? static_cast<const RankList&>(*DepthRank::getInstance())
                                           : static_cast<const RankList&>(*APMRank::getInstance());
    // Known even while the list itself is refreshing, and outside the top 100 too.
    showOwnStanding(board.getMyRank(), board.get_myScore());
    const auto items = board.getRankItems();
    // The message needs all three conditions: a failed refresh that still has older items shows
    // those items, and a refresh under way shows the placeholder rows.
    setMessageShown(board.getIsUnreachable() && items.empty() && !board.getIsUpdating());
    if (board.getIsUpdating()) {
        const std::string updating = I18N::getString(kUpdatingText);
        for (int i = 0; i < kRowCount; ++i) {
            // The score is blanked before the name is set, because setName measures the score to
            // find the room left for the name.
            dialog_nodes::setString(part(rowAt(i), "deep"), "");
            setName(rowAt(i), updating);
        }
        showRows(kRowCount);
        return;
    }
    // With 30 players rows 0 to 29 are filled and the other 70 hidden; with 250 players only the
    // first 100 are shown.
    const int filled = std::min(kRowCount, static_cast<int>(items.size()));
    for (int i = 0; i < filled; ++i) {
        engine::Node* score = part(rowAt(i), "deep");
        dialog_nodes::setString(score, std::to_string(items[i]->getPlayerScore()));
        setName(rowAt(i), items[i]->getPlayerName());
    }
    // A board of fewer players than rows: the rest would go on saying "updating...".
    showRows(filled);
}

// Call it after the row's score text is set: the width allowed for the name depends on the score's
// present size.
void RankDialog::setName(engine::Node* row, const std::string& playerName) {
    engine::Node* name = part(row, "name");
    engine::Node* score = part(row, "deep");
    // Without a score node there is no edge to fit the name to, so it is set unshortened.
    if (name == nullptr || score == nullptr) {
        dialog_nodes::setString(name, playerName);
        return;
    }
    // The name ends before the score, which is right-aligned at the row's end.
    const float scoreLeft = score->getPositionX() -
                            score->getContentSize().width * score->getScaleX() * score->getAnchorPoint().x;
    // For example, a score at x 500, 80 wide, with scale 1 and anchor 1 starts at 420; a name at x
    // 120 then gets 420 - 12 - 120 = 288.
    dialog_nodes::setStringOnOneLine(name, playerName, scoreLeft - kNameScoreGap - name->getPositionX());
}

// The model is row 0, already dressed as a medal row by makeRows, so the copy has to get its
// number back and lose the medal. It stays hidden until a rank is known.
void RankDialog::makeOwnRow(engine::Node* background, engine::Node* model) {
    auto* list = listOf(_list);
    auto* row = dynamic_cast<engine::Widget*>(model);
    if (list == nullptr || row == nullptr) return;
    engine::Widget* own = row->clone();
    own->setName(kOwnRowName);
    own->setVisible(false);
    if (engine::Node* rankNum = part(own, "rankNum")) rankNum->setVisible(true);
    if (engine::Node* icon = part(own, "icon")) icon->setVisible(false);
    // The list keeps its top edge and ends one row (and a margin) higher; the row sits there.
    const engine::Size listSize = list->getContentSize();
    const float taken = own->getContentSize().height + list->getItemsMargin();
    // Taken before the list is resized, as the own row goes where the list used to end.
    const float listBottom = list->getPositionY() - listSize.height * list->getAnchorPoint().y;
    list->setContentSize({listSize.width, listSize.height - taken});
    // Moves the anchor so that the top edge stays put. With height 600, anchor 0.5, y 400 and 60
    // taken, the height becomes 540 and y 430; the top is 700 before and after.
    list->setPositionY(list->getPositionY() + taken * (1.0f - list->getAnchorPoint().y));
    own->setAnchorPoint({0.0f, 0.0f});
    own->setPosition(list->getPositionX() - listSize.width * list->getAnchorPoint().x, listBottom);
    background->addChild(own);
    _ownRow = own;
}

void RankDialog::makeMessage(engine::Node* background) {
    auto* list = listOf(_list);
    if (list == nullptr) return;
    const engine::Size size = list->getContentSize();
    engine::Label* message =
        UIHelper::makeLabel("", UIHelper::kDefaultFont, kMessageFontSize, {255, 255, 255, 255}, 0,
                            {0, 0, 0, 255}, 0.0f, size.width - 2.0f * kMessagePadding);
    message->setAnchorPoint({0.5f, 0.5f});
    message->setHorizontalAlignment(engine::TextHAlign::Center);
    // The anchor terms turn the list's position into its centre, whichever anchor the layout gave
    // it.
    message->setPosition(list->getPositionX() + size.width * (0.5f - list->getAnchorPoint().x),
                         list->getPositionY() + size.height * (0.5f - list->getAnchorPoint().y));
    message->setName(kMessageName);
    message->setVisible(false);
    background->addChild(message, 1);
    _message = message;
}

void RankDialog::setMessageShown(bool shown) {
    auto* message = dynamic_cast<engine::Label*>(_message);
    if (message == nullptr) return;
    // Instead of rows that would say "updating..." for ever: the refresh failed, and opening the
    // boards again tries again.
    message->setVisible(shown);
    if (shown) message->setString(I18N::getString(kUnreachableText));
}

void RankDialog::showOwnStanding(int rank, int score) {
    if (_ownRow == nullptr) return;
    // Rank 0: the server has not told the player's place (yet).
    _ownRow->setVisible(rank > 0);
    if (rank <= 0) return;
    dialog_nodes::setString(part(_ownRow, "rankNum"), std::to_string(rank));
    dialog_nodes::setString(part(_ownRow, "deep"), std::to_string(score));
    setName(_ownRow, UserData::getInstance()->getStringByTag("userName", ""));
}

void RankDialog::showRows(int count) {
    engine::ListView* list = listOf(_list);
    if (list == nullptr) return;
    for (int i = 0; i < kRowCount; ++i) {
        if (engine::Node* row = rowAt(i)) row->setVisible(i < count);
    }
    // Run after the visibility changes, so that the list arranges itself by the rows now shown.
    list->doLayout();
}
