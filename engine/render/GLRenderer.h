// The GPU renderer on the OpenGL ES 2 subset that desktop GL, WebGL and phones share. It needs
// a current context with a stencil buffer, on the thread that draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/GLFunctions.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/scene/Image.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    // Loads the entry points and builds the uniform-colour form of every program (the others at
    // their first draw); check isReady() afterwards.
    explicit GLRenderer(const GLFunctions::ProcLoader& loader);
    ~GLRenderer() override;

    // False when entry points were missing or the default program did not build (the log says
    // which). Another program that fails to build is logged then (at the start or at its first
    // draw), and its batches are skipped.
    bool isReady() const { return _ready; }
    bool isEs() const { return _es; }
    std::uint64_t contextId() const { return _contextId; }

    // The whole window's pixels, margins included (top row first, opaque), read after endFrame.
    Image readPixels() const;
    // The same pixels a row at a time (width × 4 bytes, top row first), read in strips so that
    // the window is never held whole; stops early, returning false, when `takeRow` answers
    // false. False also when there is nothing to read.
    bool readPixelRows(const std::function<bool(std::span<const std::uint8_t> row)>& takeRow) const;

    // Into a framebuffer object of its own, with a stencil buffer for clipping; the window's
    // framebuffer is bound again afterwards.
    std::optional<Image> renderOffscreen(Node& root, const FrameSetup& setup) override;

    // Called by releaseGpuTexture: the name is deleted at the next frame.
    void queueTextureRelease(std::uint32_t name) { _deadTextures.push_back(name); }

protected:
    void onBeginFrame(const FrameSetup& setup) override;
    void onEndFrame() override;
    void submitBatch(const DrawState& state, std::span<const Vertex> vertices,
                     std::span<const std::uint16_t> indices, const BatchShape& shape) override;
    void applyScissor(const std::optional<PixelRect>& rect) override;
    void applyStencil(const StencilStage& stage) override;

private:
    struct Program {
        GLuint id = 0;
        GLint projection = -1;
        GLint texture = -1;
        GLint effectColor = -1;
        GLint blurStep = -1;
        GLint alphaThreshold = -1;
        GLint color = -1;  // the uniform-colour form only
        // The uniform values the program holds, so that a batch sets only what differs. A
        // program keeps its uniforms across frames; the projection changes with the window.
        std::array<float, 16> setProjection{};
        bool projectionSet = false;
        std::optional<Color4F> setEffectColor;
        std::optional<Vec2> setBlurStep;
        float setAlphaThreshold = -1.0f;
        std::optional<Color4B> setColor;
        bool tried = false;  // built, or failed to build, at its first use
    };
    // Which of the programs a batch draws with.
    struct ProgramSlot {
        bool alphaTested = false;
        bool uniformColor = false;
        ShaderProgram program = ShaderProgram::Default;
    };
    // The context's state as this renderer last left it, forgotten at every frame's start:
    // another user of the context may have changed it in between.
    struct BoundState {
        GLuint program = 0;
        GLuint texture = 0;
        std::optional<BlendMode> blend;
        GLuint indexBuffer = 0;
        bool colorArray = true;
    };
    static constexpr std::size_t kProgramCount = 5;

    bool buildProgram(Program& program, const char* fragmentSource, shaders::ColorSource colors,
                      const char* label);
    // Where the program of `slot` is kept, built or not.
    Program& programIn(const ProgramSlot& slot);
    void build(Program& program, const ProgramSlot& slot);
    // The program of `slot`, built at its first use; null when it does not build.
    Program* programFor(const ProgramSlot& slot);
    GLuint compile(GLenum type, const char* source, shaders::ColorSource colors, const char* label);
    // The vertices and indices of a batch into the buffers the draw reads.
    void uploadBatch(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices, bool quads);
    void setColorArray(bool enabled);
    void bindTexture(const Texture2D* texture);
    void useProgram(Program& program);
    void applyBlend(BlendMode blend);
    void deleteDeadTextures();

    GLFunctions _gl;
    bool _ready = false;
    bool _es = false;
    std::uint64_t _contextId = 0;
    std::array<Program, kProgramCount> _programs{};
    std::array<Program, kProgramCount> _uniformColorPrograms{};
    Program _alphaTest;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    // Holds quadListIndices for a whole batch, uploaded once: a batch of quads uploads no indices.
    GLuint _quadIndexBuffer = 0;
    GLuint _whiteTexture = 0;
    std::vector<GLuint> _deadTextures;
    StencilStage _stencil;
    // The stencil bits that masks wrote since the frame's clear.
    std::uint8_t _writtenStencilBits = 0;
    int _frameWidth = 0;
    int _frameHeight = 0;
    // The frame's place in the window, and the window's size (the frame's own when it fills it).
    int _frameX = 0;
    int _frameY = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    std::array<float, 16> _projection{};
    BoundState _bound;
};

}  // namespace engine
