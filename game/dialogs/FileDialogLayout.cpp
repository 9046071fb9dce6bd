#include "game/dialogs/FileDialogLayout.h"

#include <cmath>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogHelper.h"

namespace file_layout {
namespace {

// The parchment's rule colour, and how far a rule sits below a baseline, in line heights: under
// the descenders, where the next line's box starts.
const engine::Color4B kRuleColour{0xD8, 0xC4, 0x9A, 0xFF};
constexpr float kRuleThickness = 2.0f;
constexpr float kRuleBelowBaseline = 0.25f;
// The rules leave this much of the page free at its left and right edges, and at its foot for
// the button.
constexpr float kPageSideMargin = 30.0f;
constexpr float kPageFootMargin = 120.0f;

// The distance between the label's baselines. A label of one line measures its box instead;
// two lines of its font tell the spacing its lines would have.
float lineSpacing(const engine::Label& label) {
    if (label.getLayout().lines.size() >= 2) return label.getLineHeight();
    engine::Label* probe = engine::Label::createWithTTF(label.getTTFConfig(), "A\nA");
    if (probe == nullptr || probe->getLayout().lines.size() < 2) return 0.0f;
    return probe->getLineHeight();
}

}  // namespace

engine::Node* build(Dialog* dialog, bool relabel) {
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(dialog, kLayout);
    if (ui == nullptr) return nullptr;
    engine::Node* node = dialog_nodes::nodeAt(ui, "btn_yi_yue");
    ButtonBase* read = relabel
                           ? convertSpriteToBtnAndSetTextWithFontStyle(node, I18N::getString("read"), "Btn")
                           : ButtonMaker::convertSpriteToBtn(node);
    DialogHelper::setDialogBackBtn(dialog, read);
    DialogHelper::btnDelayEnable(read, DialogHelper::kButtonDelay);
    return ui;
}

void ruleLines(engine::Node* ui) {
    engine::Node* page = dialog_nodes::nodeAt(ui, "page");
    auto* description = dynamic_cast<engine::Text*>(dialog_nodes::nodeAt(ui, "description"));
    if (page == nullptr || description == nullptr) return;
    if (engine::Node* old = page->getChildByName(kRulesName)) old->removeFromParent();

    engine::Label* label = description->getLabel();
    const float spacing = lineSpacing(*label);
    if (!(spacing > 0.0f)) return;
    auto* rules = engine::Node::create();
    rules->setName(kRulesName);
    page->addChild(rules);

    // Label and text-box space to the page's, through the layout rather than the world: the
    // layout is still zoomed to nothing while the dialog opens. The rules are the page's
    // children, drawn right after it and so under the text.
    const auto boxToPage = [&](float y) {
        const engine::Vec2 inLayout = description->getNodeToParentTransform().apply({0.0f, y});
        return page->getParentToNodeTransform().apply(inLayout).y;
    };
    const auto labelToPage = [&](float y) {
        const engine::Vec2 inLayout =
            description->getNodeToParentTransform().apply(label->getNodeToParentTransform().apply({0.0f, y}));
        return page->getParentToNodeTransform().apply(inLayout).y;
    };
    const float width = page->getContentSize().width - 2.0f * kPageSideMargin;
    const auto addRule = [&](float pageY) {
        auto* rule = engine::LayerColor::create(kRuleColour, width, kRuleThickness);
        rule->setPosition({kPageSideMargin, pageY - kRuleThickness / 2.0f});
        rules->addChild(rule);
    };
    const auto& lines = label->getLayout().lines;
    // An empty page is ruled from the top of its box.
    float y = lines.empty() ? boxToPage(description->getContentSize().height) : 0.0f;
    for (const auto& line : lines) {
        y = labelToPage(line.baseline - kRuleBelowBaseline * spacing);
        addRule(y);
    }
    // On down the page at the same spacing (the page and the box share their scale).
    const float bottom = kPageFootMargin;
    const float step = std::abs(labelToPage(spacing) - labelToPage(0.0f));
    for (y -= step; step > 0.0f && y >= bottom; y -= step) addRule(y);
}

}  // namespace file_layout
