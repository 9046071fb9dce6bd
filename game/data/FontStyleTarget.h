// What applying a font style needs of a text node, so that the label node and the text widget
// share one styling and one shrink-to-fit procedure.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Size.h"

namespace engine {
class Node;
}  // namespace engine

struct FontStylePreset;

class FontStyleTarget {
public:
    // The target for a label or a text widget; null for any other node (and for null).
    static std::unique_ptr<FontStyleTarget> of(engine::Node* node);

    FontStyleTarget() = default;
    FontStyleTarget(const FontStyleTarget&) = delete;
    FontStyleTarget& operator=(const FontStyleTarget&) = delete;
    virtual ~FontStyleTarget() = default;

    // Wraps lines at `width`, the text's size then following what it draws.
    virtual void wrapAt(float width) = 0;
    virtual void setFont(const std::string& fontFile, float size) = 0;
    virtual float fontSize() const = 0;
    virtual void setFontSize(float size) = 0;
    virtual void setTextColor(const engine::Color4B& color) = 0;
    virtual void setKerning(float kerning) = 0;
    virtual engine::Size renderedSize() const = 0;
    virtual void enableOutline(const engine::Color4B& color, int size) = 0;
    virtual void enableShadow(const engine::Color4B& color, const engine::Size& offset, int blurRadius) = 0;

    // Font, colour, kerning, the box (wrapping when both limits are set, shrinking), outline
    // and shadow, in this order.
    void apply(const FontStylePreset& style);
    // Wraps at maxWidth when both limits are set, takes `size` when above 0, then shrinks.
    void fitInto(float maxWidth, float maxHeight, float size);

private:
    // Lowers the size one point at a time until the text fits the limits (0 or less: none).
    // Stops at size 1: a text too long for its box stays readable rather than vanishing, and
    // the loop cannot run away on a text that never fits.
    void shrinkToFit(float maxWidth, float maxHeight);
};
