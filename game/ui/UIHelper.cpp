/*
 * Creates labels and scroll views with common settings, computes positions in a grid, and changes
 * or measures existing nodes. The grid methods share rowCount, so cell positions, total height and
 * scroll percentages agree as long as callers pass the same count, columns and cell height. Colour
 * and shader changes go through one recursive walk over the subtree.
 */
#include "game/ui/UIHelper.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "game/data/JsonManager.h"

namespace {

constexpr const char* kUiTransFile = "uiTrans.json";
constexpr float kLineSpacing = 10.0f;

// Visits the parent before its children and accepts null. The visitor must not add or remove
// children, because the loop is iterating over the live child list.
template <typename Visit>
void forSubtree(engine::Node* node, const Visit& visit) {
    if (node == nullptr) return;
    visit(*node);
    for (engine::Node* child : node->getChildren()) forSubtree(child, visit);
}

// The scale that brings `extent` down to `limit`: below 1 only when it does not fit.
float limitScale(float extent, float limit) {
    // An empty node keeps scale 1, which also avoids a division by zero. Otherwise an extent of
    // 300 with a limit of 150 gives 0.5, while 100 with the same limit gives 1.
    if (extent <= 0.0f) return 1.0f;
    return std::min(1.0f, limit / extent);
}

}  // namespace

engine::Label* UIHelper::makeLabel(const std::string& text, const std::string& fontFile, int fontSize,
                                   const engine::Color4B& color, int outlineSize,
                                   const engine::Color4B& outlineColor, float kerning, float maxLineWidth) {
    const float size = static_cast<float>(fontSize);
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, size, engine::Size::zero(),
                                                        engine::TextHAlign::Left, engine::TextVAlign::Top);
    if (outlineSize > 0) label->enableOutline(outlineColor, outlineSize);
    label->setTextColor(color);
    label->setAdditionalKerning(kerning);
    label->setLineHeight(size + kLineSpacing);
    label->setMaxLineWidth(maxLineWidth);
    return label;
}

engine::ScrollView* UIHelper::makeScrollView(const engine::Size& viewSize, const engine::Size& innerSize) {
    engine::ScrollView* view = engine::ScrollView::create();
    view->setContentSize(viewSize);
    view->setInnerContainerSize(innerSize);
    view->setBounceEnabled(true);
    view->setScrollBarEnabled(false);
    // The jump follows both size calls because where the top lies depends on them.
    view->jumpToTop();
    return view;
}

// Rounds up: 7 cells in 3 columns are 2 full rows plus 1, so 3. Zero columns would divide by zero,
// so the public grid methods check for that before calling.
int UIHelper::rowCount(int count, int columns) { return count / columns + (count % columns > 0 ? 1 : 0); }

engine::Vec2 UIHelper::getNodePosInGrid(int index, int count, int columns, float cellWidth, float cellHeight,
                                        const engine::Vec2& anchor) {
    if (columns <= 0) {
        engine::logWarning("UIHelper: a grid of %d columns has no cell %d", columns, index);
        return {};
    }
    // Y grows upwards, so rows are counted down from the total height. For index 4 of 7 in 3
    // columns, cells 100 by 50 and anchor (0.5, 0.5): x = 100 + 50 = 150 and y = 150 - (50 + 50) +
    // 25 = 75.
    const float x = cellWidth * static_cast<float>(index % columns) + cellWidth * anchor.x;
    const float y = cellHeight * static_cast<float>(rowCount(count, columns)) -
                    (cellHeight * static_cast<float>(index / columns) + cellHeight) + cellHeight * anchor.y;
    return {x, y};
}

float UIHelper::getTotalHeight(int count, int columns, float cellHeight) {
    if (columns <= 0) {
        engine::logWarning("UIHelper: a grid of %d columns has no height", columns);
        return 0.0f;
    }
    return cellHeight * static_cast<float>(rowCount(count, columns));
}

float UIHelper::jumpPercentById(int index, int count, int columns, float cellHeight, float viewHeight) {
    if (columns <= 0) {
        engine::logWarning("UIHelper: a grid of %d columns cannot scroll to cell %d", columns, index);
        return 0.0f;
    }
    const float scrollRange = getTotalHeight(count, columns, cellHeight) - viewHeight;
    // A grid no taller than its view does not scroll; dividing would give infinities.
    if (scrollRange <= 0.0f) return 0.0f;
    // With 10 cells in 2 columns, cells 100 high and a view of 300, the range is 500 - 300 = 200.
    // Index 2 is in row 1 and gives 50; index 6 is in row 3, where 300 / 200 is capped to give
    // 100.
    const float p = cellHeight * static_cast<float>(index / columns) / scrollRange;
    return std::min(p, 1.0f) * 100.0f;
}

void UIHelper::setGlprogramState(engine::Node* node, engine::ShaderProgram program) {
    forSubtree(node, [program](engine::Node& each) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(&each)) sprite->setProgram(program);
    });
}

void UIHelper::setColor(engine::Node* node, const engine::Color3B& color) {
    forSubtree(node, [&color](engine::Node& each) { each.setColor(color); });
}

void UIHelper::setLimitWidth(engine::Node* node, float limit) {
    // The scale is set outright, so an earlier scale, including one from setLimitHeight, is
    // replaced and not combined.
    if (node != nullptr) node->setScale(limitScale(node->getContentSize().width, limit));
}

void UIHelper::setLimitHeight(engine::Node* node, float limit) {
    if (node != nullptr) node->setScale(limitScale(node->getContentSize().height, limit));
}

std::string UIHelper::getStringFromUiTrans(const std::string& key) {
    JsonManager* store = JsonManager::getInstance();
    store->loadJson(kUiTransFile, true);
    const rapidjson::Value& root = store->getRootNode(kUiTransFile);
    // A root that is no object, a missing member and a value that is no string all end in the key,
    // so a caller has some text to show.
    if (!root.IsObject()) return key;
    const auto member = root.FindMember(key.c_str());
    if (member == root.MemberEnd() || !member->value.IsString()) return key;
    return {member->value.GetString(), member->value.GetStringLength()};
}
