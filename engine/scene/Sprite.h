// Sprites: a textured quad from a file, a sheet frame or a texture, with flipping, tint and
// opacity. A sprite whose picture is missing is empty: no size, draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // All autoreleased; the anchor point is the centre. A missing file or frame gives an empty
    // sprite and one log line naming it.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    // `rect` in texels from the picture's top-left corner.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;

    // The whole texture becomes the picture; the content size follows.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }

    // Part of the texture (texels, top-left origin); the untrimmed size is the rect's own.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame last set (null when the picture came from a file or a texture).
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == _frame.get(); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // Default: Premultiplied for premultiplied textures, Straight otherwise.
    void setBlendMode(BlendMode blend);
    BlendMode getBlendMode() const { return _blend; }
    // Default or Grayscale (a disabled look).
    void setProgram(ShaderProgram program) { _program = program; }
    ShaderProgram getProgram() const { return _program; }

    // Draws only the parts of the picture that show: a grid over it, each row's runs of cells
    // that hold a visible texel (or one the filter reaches) as one quad. The same pixels for
    // less fill, for big pictures that are mostly clear (a vignette over the whole screen).
    void setSkipsClearCells(bool skips);

    // The quad in node space and its texture coordinates; corners bottom-left, bottom-right,
    // top-left, top-right.
    const std::array<Vec2, 4>& getQuadPositions() const { return _positions; }
    const std::array<Vec2, 4>& getQuadTexCoords() const { return _texCoords; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;

private:
    // A new initialised, autoreleased sprite with no picture.
    static Sprite* make();
    void setPicture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                    const Size& untrimmed);
    void updateQuad();
    // The blending the draw needs: none for an opaque picture shown whole, at full opacity,
    // with the default program and blending (the same pixels for less fill).
    BlendMode drawnBlend(const Renderer& renderer) const;
    void drawVisibleCells(Renderer& renderer, const DrawState& state, const AffineTransform& nodeToWorld,
                          const Color4B& color);
    // The runs of visible cells, in grid cells: row, first column, one past the last column.
    struct CellRun {
        int row, first, end;
    };
    const std::vector<CellRun>& visibleCellRuns();

    // What a draw that only counts reads comes first, so that it finds it on one or two cache
    // lines (a headless frame is mostly such draws).
    RefPtr<Texture2D> _texture;
    // Whether the picture's region is opaque, for the texture version it was found for (0: not
    // known yet).
    mutable std::uint64_t _opaqueVersion = 0;
    Rect _rect;
    bool _blendSet = false;
    BlendMode _blend = BlendMode::Premultiplied;
    ShaderProgram _program = ShaderProgram::Default;
    mutable bool _opaque = false;
    bool _skipsClearCells = false;
    bool _rotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    RefPtr<SpriteFrame> _frame;
    Vec2 _offset;
    std::array<Vec2, 4> _positions{};
    std::array<Vec2, 4> _texCoords{};
    // For the texture version and texture coordinates they were found for.
    std::vector<CellRun> _cellRuns;
    std::uint64_t _cellRunsVersion = 0;
    std::array<Vec2, 4> _cellRunsTexCoords{};
    const Texture2D* _cellRunsTexture = nullptr;
};

}  // namespace engine
