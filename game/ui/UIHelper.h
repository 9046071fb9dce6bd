// Layout helpers shared by all screens: labels built in code, grids of cells, scroll
// percentages, colour and shader changes over whole subtrees, size limits, and the flat
// interface-text table.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/render/RenderTypes.h"

namespace engine {
class Label;
class Node;
class ScrollView;
}  // namespace engine

class UIHelper {
public:
    // The font of labels whose caller names none.
    static constexpr const char* kDefaultFont = "txxchj.ttf";

    UIHelper() = delete;

    // A TrueType label, left and top aligned with no box, lines `fontSize` + 10 apart, an
    // outline only when `outlineSize` > 0. Autoreleased.
    static engine::Label* makeLabel(const std::string& text, const std::string& fontFile = kDefaultFont,
                                    int fontSize = 24, const engine::Color4B& color = {255, 255, 255, 255},
                                    int outlineSize = 0, const engine::Color4B& outlineColor = {0, 0, 0, 255},
                                    float kerning = 0.0f, float maxLineWidth = 0.0f);

    // A vertical scroll view `viewSize` large over an inner container `innerSize` large,
    // bouncing, without scroll bar, showing the top. Autoreleased.
    static engine::ScrollView* makeScrollView(const engine::Size& viewSize, const engine::Size& innerSize);

    // Cells are filled row by row from the top left of a container getTotalHeight high; the
    // result is where a child anchored at `anchor` (fractions of a cell) goes. A grid of no
    // columns places nothing: (0, 0) after a log line.
    static engine::Vec2 getNodePosInGrid(int index, int count, int columns, float cellWidth, float cellHeight,
                                         const engine::Vec2& anchor);
    static float getTotalHeight(int count, int columns, float cellHeight);
    // The scroll percentage (0 = top, at most 100) that brings the row of `index` to the top of
    // a view `viewHeight` high. 0 when the whole grid fits in the view.
    static float jumpPercentById(int index, int count, int columns, float cellHeight, float viewHeight);

    // The drawing program of every sprite in the subtree (nodes that draw no pictures have none).
    static void setGlprogramState(engine::Node* node, engine::ShaderProgram program);
    // The RGB colour of the node and of every node below it.
    static void setColor(engine::Node* node, const engine::Color3B& color);
    // Shrinks the node uniformly so that its content is at most `limit` wide (or high); a node
    // that fits already gets scale 1. Nodes are never enlarged.
    static void setLimitWidth(engine::Node* node, float limit);
    static void setLimitHeight(engine::Node* node, float limit);

    // The string of `key` in "uiTrans.json"; the key itself when the table lacks it.
    static std::string getStringFromUiTrans(const std::string& key);

private:
    static int rowCount(int count, int columns);
};
