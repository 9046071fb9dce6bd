#include "game/dialogs/RankDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "game/app/RapidEventManager.h"
#include "game/dialogs/DialogNodes.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"

namespace {

constexpr const char* kMedals[] = {"icon_jin.png", "icon_yin.png", "icon_tong.png"};
constexpr int kMedalCount = 3;

engine::ListView* listOf(engine::Node* node) { return dynamic_cast<engine::ListView*>(node); }

// The row's child `name`, quietly null: the layout's own errors are reported once, at set-up.
engine::Node* part(engine::Node* row, const char* name) { return row ? row->getChildByName(name) : nullptr; }

}  // namespace

RankDialog* RankDialog::create() { return initialised(new RankDialog()); }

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

    addListenerOnNode("depth rank updated", this, [this] { updateRank(kDepth); });
    addListenerOnNode("APM rank updated", this, [this] { updateRank(kApm); });

    currentRank = kDepth;
    DepthRank::getInstance()->update();
    APMRank::getInstance()->update();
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

void RankDialog::showTab(const std::string& name) {
    currentRank = name;
    updateRank(name);
    if (_depthTab) _depthTab->setSelected(name == kDepth);
    if (_speedTab) _speedTab->setSelected(name != kDepth);
}

void RankDialog::makeRows(engine::Node* listNode) {
    engine::ListView* list = listOf(listNode);
    if (list == nullptr) {
        if (listNode) engine::log("\"%s\": \"scrollView\" is not a list view; no rows", kLayout);
        return;
    }
    engine::Node* model = list->getItem(0);
    if (model == nullptr || model->getName() != "item") {
        engine::log("\"%s\": the list view has no row \"item\"; no rows", kLayout);
        return;
    }
    _list = list;
    list->setScrollBarColor({255, 255, 255});
    list->setItemModel(model);
    for (int i = 1; i < kRowCount; ++i) list->pushBackDefaultItem();

    for (int n = 0; n < kRowCount; ++n) {
        engine::Node* row = rowAt(n);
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

engine::Node* RankDialog::rowAt(int index) const {
    engine::ListView* list = listOf(_list);
    return list ? list->getItem(index) : nullptr;
}

void RankDialog::updateRank(const std::string& name) {
    if (name != currentRank) return;
    const RankList& board = name == kDepth ? static_cast<const RankList&>(*DepthRank::getInstance())
                                           : static_cast<const RankList&>(*APMRank::getInstance());
    if (board.getIsUpdating()) {
        for (int i = 0; i < kRowCount; ++i) {
            dialog_nodes::setString(part(rowAt(i), "name"), kUpdatingText);
            dialog_nodes::setString(part(rowAt(i), "deep"), "");
        }
        showRows(kRowCount);
        return;
    }
    const auto items = board.getRankItems();
    const int filled = std::min(kRowCount, static_cast<int>(items.size()));
    for (int i = 0; i < filled; ++i) {
        dialog_nodes::setString(part(rowAt(i), "name"), items[i]->getPlayerName());
        dialog_nodes::setString(part(rowAt(i), "deep"), std::to_string(items[i]->getPlayerScore()));
    }
    // A board of fewer players than rows: the rest would go on saying "updating...".
    showRows(filled);
}

void RankDialog::showRows(int count) {
    engine::ListView* list = listOf(_list);
    if (list == nullptr) return;
    for (int i = 0; i < kRowCount; ++i) {
        if (engine::Node* row = rowAt(i)) row->setVisible(i < count);
    }
    list->doLayout();
}
