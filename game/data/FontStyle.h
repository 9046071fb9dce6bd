// Named text styles from "fontStyle.json", chosen per language and applied to labels and text
// widgets, with shrinking to fit a box and green highlighting of bracketed words.
#pragma once

#include <string>

namespace engine {
class Label;
class Node;
class Text;
}  // namespace engine

// Style `styleName` for the current language (else its "default"): font, size, colour,
// kerning, then the size shrinks a point at a time (down to 1 at most) until the text fits the
// style's box, then outline and shadow. A missing style leaves the text as it was, after a log
// line. Null nodes are ignored.
void setLabelFontStyle(engine::Label* label, const std::string& styleName);
void setTextFontStyle(engine::Text* text, const std::string& styleName);

class FontStyle {
public:
    FontStyle() = delete;

    // Sets the string, then the style, on a label or a text widget; other nodes (and null) are
    // left alone.
    static void setStringAndFontStyle(engine::Node* node, const std::string& text,
                                      const std::string& styleName);
    // Autoreleased.
    static engine::Label* createLabelWithStyle(const std::string& text, const std::string& styleName);
    // Fits a label or text widget into a box: wraps at maxWidth when both limits are above 0,
    // starts from fontSize when above 0 (else the current size), then shrinks as the styles do.
    // A limit of 0 or less is no limit.
    static void setMaxSize(engine::Node* node, float maxWidth, float maxHeight, int fontSize);
    // The letters between square brackets turn green (56, 244, 136) and each bracket becomes a
    // space, so the text keeps its length. A text widget is changed through its inner label.
    static void setGreenColorForSpecialWords(engine::Node* node);
};
