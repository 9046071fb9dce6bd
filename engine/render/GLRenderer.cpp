/*
 * Draws batches of triangles through GL entry points loaded at run time, into a window or an
 * off-screen picture. The constructor sets _ready only when everything is built, and drawing
 * without it does nothing. Each frame starts by resetting GL and _bound, the record of what is
 * bound; submitBatch then picks a program, sets its uniforms, texture and blending, uploads and
 * draws, under the scissor and stencil set before it. _bound and the values kept in each program
 * save repeated GL calls, so state they track must not be changed behind them within a frame.
 * Textures freed meanwhile queue their names for the next frame's start.
 */
#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ShaderSources.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {

// Fixed slots, bound by name before each program is linked, so the vertex arrays are laid out
// alike for all programs.
enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

// The renderer whose context is current; textures freed while it lives hand it their names.
// Drawing and texture lifetimes are main-thread matters, so no lock.
GLRenderer* g_currentRenderer = nullptr;
// Counts from 1, as a texture's context of 0 means that it has no GL name.
std::atomic<std::uint64_t> g_nextContextId{1};

// Pictures larger than the GPU takes are refused before they are decoded. Loaded on its own: no
// drawing needs it.
void reportMaxTextureSide(const GLFunctions::ProcLoader& loader) {
    // The loader is known to be set here: the constructor comes this far only after the table was
    // loaded through it.
    const auto getIntegerv = reinterpret_cast<decltype(&::glGetIntegerv)>(loader("glGetIntegerv"));
    if (!getIntegerv) return;
    // Stays 0 if the query gives nothing, and the image limit is then left alone.
    GLint side = 0;
    getIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    if (side > 0) Image::setGpuMaxTextureSide(side);
}

}  // namespace

// A name means something only in the context that made it; the same number elsewhere may be
// another texture. So it is queued only for its own renderer and otherwise just forgotten.
void releaseGpuTexture(GpuTexture& texture) {
    if (texture.context != 0 && g_currentRenderer && g_currentRenderer->contextId() == texture.context) {
        g_currentRenderer->queueTextureRelease(texture.name);
    }
    texture = {};
}

GLRenderer::GLRenderer(const GLFunctions::ProcLoader& loader) : _contextId(g_nextContextId++) {
    if (!_gl.load(loader)) return;
    const auto* version = reinterpret_cast<const char*>(_gl.GetString(GL_VERSION));
    const std::string versionText = version ? version : "";
    // Chooses the GLSL dialect for compile(): a version starting "OpenGL ES" or "WebGL" gets ES
    // 100, and anything else, a missing string included, gets desktop 120.
    _es = versionText.starts_with("OpenGL ES") || versionText.starts_with("WebGL");

    // The form most batches draw with (one colour for the whole batch) of every program is built
    // here, the default first, to learn whether this context takes our shaders at all; the
    // per-vertex-colour forms and the alpha test are built at their first draw. Compiling is then
    // over for now, and the driver may free its compiler: Mesa keeps the GLSL built-in functions
    // (several megabytes) from the first compile until told so. Built at their first draws, the
    // title's programs kept them through its first frame, the start-up's peak of memory.
    for (std::size_t index = 0; index < kProgramCount; ++index) {
        const ProgramSlot slot{false, true, static_cast<ShaderProgram>(index)};
        Program& program = programIn(slot);
        build(program, slot);
        // Only the default program's failure gives up the renderer. Another one that fails keeps
        // id 0, and the batches that want it are skipped.
        if (index == 0 && program.id == 0) return;
    }
    if (_gl.ReleaseShaderCompiler) _gl.ReleaseShaderCompiler();

    _gl.GenBuffers(1, &_vertexBuffer);
    _gl.GenBuffers(1, &_indexBuffer);
    _gl.GenBuffers(1, &_quadIndexBuffer);
    // Asks for the longest list there is and uploads it once. A quad batch of any size then draws
    // the first part of it.
    const std::span<const std::uint16_t> quadIndices =
        quadListIndices(std::numeric_limits<std::size_t>::max());
    _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
    _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size_bytes()),
                   quadIndices.data(), GL_STATIC_DRAW);
    // Bound for batches without a texture. Its filters must be set, since GL's default minifying
    // filter expects mipmaps and the texture would count as incomplete without them.
    _gl.GenTextures(1, &_whiteTexture);
    _gl.BindTexture(GL_TEXTURE_2D, _whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows are packed without padding. With GL's default of 4, a 4444 picture 3 pixels wide, whose
    // rows take 6 bytes, would be read as if they took 8.
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    reportMaxTextureSide(loader);
    g_currentRenderer = this;
    _ready = true;
    logDebug("GLRenderer: %s", versionText.c_str());
}

// The context must still be current, as the names are deleted through it.
GLRenderer::~GLRenderer() {
    // Textures that outlive the renderer must not hand their names to it any more.
    if (g_currentRenderer == this) g_currentRenderer = nullptr;
    if (!_ready) return;
    deleteDeadTextures();
    // Forms that were never built or did not build have id 0, which GL ignores here.
    for (Program& program : _programs) _gl.DeleteProgram(program.id);
    for (Program& program : _uniformColorPrograms) _gl.DeleteProgram(program.id);
    _gl.DeleteProgram(_alphaTest.id);
    _gl.DeleteBuffers(1, &_vertexBuffer);
    _gl.DeleteBuffers(1, &_indexBuffer);
    _gl.DeleteBuffers(1, &_quadIndexBuffer);
    _gl.DeleteTextures(1, &_whiteTexture);
}

// Puts the dialect's prefix first, then the one that selects where the colour comes from, then the
// shared source. Returns 0 after logging the compiler's message, with the shader already deleted.
GLuint GLRenderer::compile(GLenum type, const char* source, shaders::ColorSource colors, const char* label) {
    const bool fragment = type == GL_FRAGMENT_SHADER;
    const std::string text =
        shaders::prefix(_es ? shaders::GlslDialect::Es100 : shaders::GlslDialect::Desktop120, fragment) +
        shaders::colorPrefix(colors, fragment) + source;
    const char* sources[] = {text.c_str()};
    GLuint shader = _gl.CreateShader(type);
    _gl.ShaderSource(shader, 1, sources, nullptr);
    _gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    _gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {};
        _gl.GetShaderInfoLog(shader, sizeof info, nullptr, info);
        logError("GLRenderer: the %s %s shader does not compile: %s", label,
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        _gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both shaders are compiled before either result is looked at, so one attempt logs the errors of
// both. If one fails, the program is left as it was.
bool GLRenderer::buildProgram(Program& program, const char* fragmentSource, shaders::ColorSource colors,
                              const char* label) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, shaders::kVertex, colors, label);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, colors, label);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) _gl.DeleteShader(vertex);
        if (fragment != 0) _gl.DeleteShader(fragment);
        return false;
    }
    program = {};  // A new program holds none of the uniforms an old one had.
    program.id = _gl.CreateProgram();
    _gl.AttachShader(program.id, vertex);
    _gl.AttachShader(program.id, fragment);
    // Attribute slots take effect at linking, so they must be bound before it.
    _gl.BindAttribLocation(program.id, kPosition, "a_position");
    _gl.BindAttribLocation(program.id, kTexCoord, "a_texCoord");
    _gl.BindAttribLocation(program.id, kColor, "a_color");
    _gl.LinkProgram(program.id);
    // Only marks them: GL keeps attached shaders until the program itself is deleted.
    _gl.DeleteShader(vertex);
    _gl.DeleteShader(fragment);
    GLint ok = GL_FALSE;
    _gl.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {};
        _gl.GetProgramInfoLog(program.id, sizeof info, nullptr, info);
        logError("GLRenderer: the %s does not link: %s", label, info);
        _gl.DeleteProgram(program.id);
        program.id = 0;
        return false;
    }
    // A uniform that the linked program does not use gets location -1, which submitBatch tests for
    // before it sets the effect colour or the blur step.
    program.projection = _gl.GetUniformLocation(program.id, "u_projection");
    program.texture = _gl.GetUniformLocation(program.id, "u_texture");
    program.effectColor = _gl.GetUniformLocation(program.id, "u_effectColor");
    program.blurStep = _gl.GetUniformLocation(program.id, "u_blurStep");
    program.alphaThreshold = _gl.GetUniformLocation(program.id, "u_alphaThreshold");
    program.color = _gl.GetUniformLocation(program.id, "u_color");
    return true;
}

// The alpha test wins over the other two fields: whichever program a mask's batch asks for, it
// gets the one alpha-test program.
GLRenderer::Program& GLRenderer::programIn(const ProgramSlot& slot) {
    const auto index = static_cast<std::size_t>(slot.program);
    return slot.alphaTested    ? _alphaTest
           : slot.uniformColor ? _uniformColorPrograms[index]
                               : _programs[index];
}

void GLRenderer::build(Program& program, const ProgramSlot& slot) {
    // An alpha-tested mask has one form, with the colour per vertex.
    const char* fragment = slot.alphaTested ? shaders::kAlphaTestFragment : shaders::fragment(slot.program);
    const auto colors = slot.uniformColor ? shaders::ColorSource::Uniform : shaders::ColorSource::PerVertex;
    const char* label = slot.alphaTested    ? "alpha test"
                        : slot.uniformColor ? "uniform-colour program"
                                            : "program";
    buildProgram(program, fragment, colors, label);
    // Set after the build, because buildProgram resets the whole record. Set before it, the mark
    // would be lost on success and the program built again at each draw.
    program.tried = true;
}

// Null when the program failed to build. The tried mark keeps a failed one from being compiled and
// logged again for each batch.
GLRenderer::Program* GLRenderer::programFor(const ProgramSlot& slot) {
    Program& program = programIn(slot);
    // The first build after the start makes the compiler's built-in functions anew (a few
    // milliseconds, once); they then stay, as later builds come at any time.
    if (!program.tried) build(program, slot);
    return program.id != 0 ? &program : nullptr;
}

void GLRenderer::deleteDeadTextures() {
    if (_deadTextures.empty()) return;
    _gl.DeleteTextures(static_cast<GLsizei>(_deadTextures.size()), _deadTextures.data());
    _deadTextures.clear();
}

void GLRenderer::onBeginFrame(const FrameSetup& setup) {
    if (!_ready) return;
    // Claims the current place again, as another renderer may have been made or have drawn since.
    g_currentRenderer = this;
    // Done before _bound is reset below, so a deleted name that GL hands out again is not taken
    // for one still bound.
    deleteDeadTextures();
    _frameWidth = setup.pixelWidth;
    _frameHeight = setup.pixelHeight;
    const bool inside = setup.isInsideWindow();
    _frameX = inside ? setup.frameX : 0;
    _frameY = inside ? setup.frameY : 0;
    _windowWidth = inside ? setup.windowWidth : setup.pixelWidth;
    _windowHeight = inside ? setup.windowHeight : setup.pixelHeight;
    // A clear obeys the scissor, the colour mask and the stencil mask. If the last frame ended
    // within a mask or its content, the clears below would otherwise miss the colours or the
    // stencil.
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Disable(GL_STENCIL_TEST);
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl.StencilMask(0xFF);
    _gl.ClearStencil(0);
    if (inside) {
        // First the whole window in the margin colour, then the frame's rectangle over it in its
        // own.
        _gl.Viewport(0, 0, _windowWidth, _windowHeight);
        _gl.ClearColor(setup.marginColor.r, setup.marginColor.g, setup.marginColor.b, setup.marginColor.a);
        _gl.Clear(GL_COLOR_BUFFER_BIT);
        // The viewport clips the drawing to the frame; the clear needs the scissor.
        _gl.Enable(GL_SCISSOR_TEST);
        _gl.Scissor(_frameX, _frameY, _frameWidth, _frameHeight);
    }
    _gl.Viewport(_frameX, _frameY, setup.pixelWidth, setup.pixelHeight);
    _gl.ClearColor(setup.clearColor.r, setup.clearColor.g, setup.clearColor.b, setup.clearColor.a);
    _gl.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    _gl.Disable(GL_SCISSOR_TEST);
    _stencil = {};
    // The clear above covered all eight bits, so the first mask on each bit needs no clear of its
    // own.
    _writtenStencilBits = 0;

    // World to clip: pixel = world * scale + offset, clip = pixel / size * 2 - 1.
    const float w = static_cast<float>(std::max(1, setup.pixelWidth));
    const float h = static_cast<float>(std::max(1, setup.pixelHeight));
    // Column by column, as GL reads it. At 800 pixels wide, with scale 2 and offset 100, world x
    // 150 is pixel 400: 150 * 4 / 800 + 200 / 800 - 1 = 0, the middle.
    _projection = {2.0f * setup.scale / w,
                   0,
                   0,
                   0,
                   0,
                   2.0f * setup.scale / h,
                   0,
                   0,
                   0,
                   0,
                   1,
                   0,
                   2.0f * setup.offset.x / w - 1.0f,
                   2.0f * setup.offset.y / h - 1.0f,
                   0,
                   1};
    // Other code may have used GL since the last frame, so nothing is taken as bound. The uniform
    // values kept in the programs stay valid, as GL stores those with each program.
    _bound = {};

    // This binding is not tracked in _bound: uploadBatch relies on it lasting the whole frame.
    _gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    _bound.indexBuffer = _indexBuffer;
    _gl.EnableVertexAttribArray(kPosition);
    _gl.EnableVertexAttribArray(kTexCoord);
    _gl.EnableVertexAttribArray(kColor);
    _bound.colorArray = true;
    _gl.ActiveTexture(GL_TEXTURE0);
}

void GLRenderer::onEndFrame() {
    if (!_ready) return;
    _gl.Disable(GL_SCISSOR_TEST);
    _gl.Disable(GL_STENCIL_TEST);
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Must come before any other uniform is set, since GL sets uniforms on the program in use. Each
// program remembers the projection it was last given, so a program first used late in a frame
// still gets the current one.
void GLRenderer::useProgram(Program& program) {
    if (_bound.program != program.id) {
        _gl.UseProgram(program.id);
        _bound.program = program.id;
    }
    if (!program.projectionSet || program.setProjection != _projection) {
        _gl.UniformMatrix4fv(program.projection, 1, GL_FALSE, _projection.data());
        // The sampler reads unit 0, the one made active at the frame's start; it never changes, so
        // it is set once.
        if (!program.projectionSet) _gl.Uniform1i(program.texture, 0);
        program.setProjection = _projection;
        program.projectionSet = true;
    }
}

// An empty _bound.blend means the state is unknown, and blending is then switched explicitly.
// After that, going from Premultiplied to Additive changes only the function, and going to Opaque
// only disables blending.
void GLRenderer::applyBlend(BlendMode blend) {
    if (_bound.blend == blend) return;
    const bool wasBlending = _bound.blend.has_value() && *_bound.blend != BlendMode::Opaque;
    const bool blending = blend != BlendMode::Opaque;
    if (blending && (!_bound.blend || !wasBlending)) _gl.Enable(GL_BLEND);
    if (!blending && (!_bound.blend || wasBlending)) _gl.Disable(GL_BLEND);
    switch (blend) {
        case BlendMode::Premultiplied:
            // The colour is already multiplied by its alpha: half-transparent red is (0.5, 0, 0,
            // 0.5), and over white gives (1, 0.5, 0.5). Straight reaches the same colour from (1,
            // 0, 0, 0.5).
            _gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Straight:
            _gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            _gl.BlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::Opaque:
            break;
    }
    _bound.blend = blend;
}

// Makes the GL texture at its first use and uploads again only when the version has changed. It
// may therefore cost an upload in the middle of a frame.
void GLRenderer::bindTexture(const Texture2D* texture) {
    if (texture == nullptr) {
        if (_bound.texture != _whiteTexture) _gl.BindTexture(GL_TEXTURE_2D, _whiteTexture);
        _bound.texture = _whiteTexture;
        return;
    }
    GpuTexture& gpu = texture->gpuTexture();
    // Never uploaded, or uploaded in another context whose name is of no use here.
    if (gpu.context != _contextId) {
        gpu = {};
        _gl.GenTextures(1, &gpu.name);
        gpu.context = _contextId;
        // The name may be one just deleted while bound: it must be bound afresh.
        _bound.texture = 0;
    }
    if (_bound.texture != gpu.name) _gl.BindTexture(GL_TEXTURE_2D, gpu.name);
    _bound.texture = gpu.name;
    if (gpu.uploadedVersion == texture->getVersion()) return;
    const bool is4444 = texture->getPixelFormat() == PixelFormat::RGBA4444;
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
                   is4444 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE, texture->getData().data());
    // Filter and wrapping are set only along with an upload; a draw with an unchanged version
    // returns above.
    const GLint filter = texture->getFilter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Non-power-of-two textures on ES 2 need clamping.
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.uploadedVersion = texture->getVersion();
    // GL has copied the bytes by the time TexImage2D returns, so the texture may let its own go,
    // but not before.
    texture->releasePixelsAfterUpload();
}

// Draws one batch under the current stencil stage. The program is put in use first, as the
// uniforms go to it; each value is sent only if it differs from the one that program holds.
void GLRenderer::submitBatch(const DrawState& state, std::span<const Vertex> vertices,
                             std::span<const std::uint16_t> indices, const BatchShape& shape) {
    if (!_ready) return;
    // A threshold of 1 or more means no alpha test: the mask's whole geometry then marks the
    // stencil through the ordinary program.
    const bool alphaTested = _stencil.phase == StencilStage::Phase::Mask && _stencil.alphaThreshold < 1.0f;
    // The alpha test has only a per-vertex form, so the vertices must carry their colours even
    // when the batch names a single one.
    const bool uniformColor = shape.color.has_value() && !alphaTested;
    Program* built = programFor(ProgramSlot{alphaTested, uniformColor, state.program});
    if (!built) return;  // its failure is logged once, when it was built
    Program& program = *built;
    useProgram(program);
    if (alphaTested && program.setAlphaThreshold != _stencil.alphaThreshold) {
        _gl.Uniform1f(program.alphaThreshold, _stencil.alphaThreshold);
        program.setAlphaThreshold = _stencil.alphaThreshold;
    }
    if (uniformColor && program.setColor != shape.color) {
        // As the attribute's normalised bytes would have given it.
        const Color4B c = *shape.color;
        _gl.Uniform4f(program.color, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        program.setColor = c;
    }
    if (program.effectColor >= 0 && program.setEffectColor != state.effectColor) {
        _gl.Uniform4f(program.effectColor, state.effectColor.r, state.effectColor.g, state.effectColor.b,
                      state.effectColor.a);
        program.setEffectColor = state.effectColor;
    }
    if (program.blurStep >= 0 && program.setBlurStep != state.blurStep) {
        _gl.Uniform2f(program.blurStep, state.blurStep.x, state.blurStep.y);
        program.setBlurStep = state.blurStep;
    }
    bindTexture(state.texture);
    applyBlend(state.blend);
    setColorArray(!uniformColor);
    uploadBatch(vertices, indices, shape.quads);
    // The null pointer is offset 0 in the bound index buffer. For quads too, the count comes from
    // the batch's own indices.
    _gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

// With one colour for the batch, the program takes it from a uniform, so the colour array need not
// be fetched.
void GLRenderer::setColorArray(bool enabled) {
    if (_bound.colorArray == enabled) return;
    if (enabled) {
        _gl.EnableVertexAttribArray(kColor);
    } else {
        _gl.DisableVertexAttribArray(kColor);
    }
    _bound.colorArray = enabled;
}

void GLRenderer::uploadBatch(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                             bool quads) {
    // A new store for every batch (orphaning): the driver need not wait for the draws still
    // reading the last one, which the ES 2 subset could not otherwise promise it.
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                   GL_STREAM_DRAW);
    // For quads only the number of indices counts, not their values: they must follow the order of
    // the shared list, as that is what gets drawn.
    const GLuint indexBuffer = quads ? _quadIndexBuffer : _indexBuffer;
    if (_bound.indexBuffer != indexBuffer) {
        _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        _bound.indexBuffer = indexBuffer;
    }
    if (!quads) {
        _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                       GL_STREAM_DRAW);
    }
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // The pointers are offsets into the vertex buffer bound at the frame's start. The colour's
    // bytes are normalised, so 255 reaches the shader as 1.0.
    _gl.VertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, x)));
    _gl.VertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, u)));
    _gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, color)));
}

// The rectangle is relative to the frame, GL's to the window: with the frame at x 100, a rectangle
// at x 20 is cut at 120.
void GLRenderer::applyScissor(const std::optional<PixelRect>& rect) {
    if (!_ready) return;
    if (!rect) {
        _gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    _gl.Enable(GL_SCISSOR_TEST);
    _gl.Scissor(_frameX + rect->x, _frameY + rect->y, rect->width, rect->height);
}

void GLRenderer::applyStencil(const StencilStage& stage) {
    // Kept because submitBatch chooses the alpha test from it.
    _stencil = stage;
    if (!_ready) return;
    switch (stage.phase) {
        case StencilStage::Phase::Off:
            _gl.Disable(GL_STENCIL_TEST);
            _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        case StencilStage::Phase::Mask:
            _gl.Enable(GL_STENCIL_TEST);
            _gl.StencilMask(stage.writeBit);
            // A bit no mask has written since the frame's clear is still clear. Clearing one bit
            // alone is no plain clear to drivers that draw it as a quad with shaders of their own.
            if (_writtenStencilBits & stage.writeBit) {
                // The clear obeys the stencil mask set above, so only this mask's bit goes and
                // those of the masks around it stay: with write bit 2, a value of 3 becomes 1.
                _gl.ClearStencil(0);
                _gl.Clear(GL_STENCIL_BUFFER_BIT);
            }
            _writtenStencilBits |= stage.writeBit;
            _gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // Each fragment that is drawn sets the write bit and leaves the others: with write bit
            // 2, a value of 1 becomes 3. No colour is written, so the mask itself stays invisible.
            _gl.StencilFunc(GL_ALWAYS, stage.writeBit, stage.writeBit);
            _gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            break;
        case StencilStage::Phase::Content:
            _gl.Enable(GL_STENCIL_TEST);
            // Content only tests the stencil; it must not disturb the masks that later content
            // still needs.
            _gl.StencilMask(0);
            _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Passes where the bits in testMask equal those of ref. With testMask 3, ref 3 draws
            // where both bits are set, and ref 1 where the first is set but not the second.
            _gl.StencilFunc(GL_EQUAL, stage.ref, stage.testMask);
            _gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
    }
}

Image GLRenderer::readPixels() const {
    if (!_ready || _windowWidth <= 0 || _windowHeight <= 0) return {};
    Image image(_windowWidth, _windowHeight);
    auto next = image.pixels.begin();
    // Rows come from the top down, so appending them gives an upright picture. The copy does not
    // grow the image, which must already have room for four bytes a pixel.
    readPixelRows([&next](std::span<const std::uint8_t> row) {
        next = std::copy(row.begin(), row.end(), next);
        return true;
    });
    return image;
}

// Stops and returns false as soon as takeRow does. The row it is given is valid only during the
// call, since the next strip overwrites it.
bool GLRenderer::readPixelRows(const std::function<bool(std::span<const std::uint8_t> row)>& takeRow) const {
    if (!_ready || _windowWidth <= 0 || _windowHeight <= 0) return false;
    // A strip of rows at a time: a screenshot streamed into a file never holds the whole window
    // (a strip of a 405-pixel-wide window is 52 KB, the window 1.17 MB).
    constexpr int kStripRows = 32;
    const std::size_t rowBytes = static_cast<std::size_t>(_windowWidth) * 4;
    std::vector<std::uint8_t> strip(rowBytes * static_cast<std::size_t>(std::min(kStripRows, _windowHeight)));
    _gl.Finish();
    // GL's rows run bottom-up: the strip at the window's top comes first, its rows last to first.
    for (int top = 0; top < _windowHeight; top += kStripRows) {
        // A window 70 rows high is read in strips of 32, 32 and 6 rows, starting at GL's rows 38,
        // 6 and 0.
        const int rows = std::min(kStripRows, _windowHeight - top);
        _gl.ReadPixels(0, _windowHeight - top - rows, _windowWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                       strip.data());
        for (int row = rows - 1; row >= 0; --row) {
            const std::span<std::uint8_t> pixels(strip.data() + static_cast<std::size_t>(row) * rowBytes,
                                                 rowBytes);
            // The alpha left by blending says nothing useful about a finished picture, so each
            // pixel is made opaque.
            for (std::size_t i = 3; i < rowBytes; i += 4) pixels[i] = 255;
            if (!takeRow(pixels)) return false;
        }
    }
    return true;
}

namespace {

// GL_DEPTH24_STENCIL8 and GL_DEPTH_STENCIL_ATTACHMENT: desktop GL, OpenGL ES 3 and WebGL 2 have
// them; a stencil-only buffer, which OpenGL ES 2 has, is not taken by every desktop driver.
constexpr GLenum kDepth24Stencil8 = 0x88F0;
// Given as numbers because the ES 2 header does not define them.
constexpr GLenum kDepthStencilAttachment = 0x821A;

// The names of one off-screen target, deleted with it.
struct OffscreenTarget {
    // Only a reference: the target must not outlive the renderer whose functions it uses.
    const GLFunctions& gl;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint stencil = 0;
    // The framebuffer bound before, which need not be 0 where the host presents from one of its
    // own.
    GLint previous = 0;

    // Leaves its framebuffer bound, so the drawing that follows lands in it. Its texture binding
    // bypasses _bound, which is harmless because the frame begun afterwards resets that record.
    OffscreenTarget(const GLFunctions& functions, int width, int height) : gl(functions) {
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        gl.GenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.GenTextures(1, &colour);
        gl.BindTexture(GL_TEXTURE_2D, colour);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        gl.GenRenderbuffers(1, &stencil);
        gl.BindRenderbuffer(GL_RENDERBUFFER, stencil);
        gl.RenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, kDepthStencilAttachment, GL_RENDERBUFFER, stencil);
        // If the combined depth and stencil buffer is not accepted, the same renderbuffer is tried
        // as stencil only. That may fail as well, so the caller checks again.
        if (complete()) return;
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        // The combined attachment must be taken off first, or its depth half would still hold a
        // buffer without depth.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, kDepthStencilAttachment, GL_RENDERBUFFER, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    }
    ~OffscreenTarget() {
        // Bound back before the deletion: deleting a framebuffer while it is bound would leave 0
        // bound, not the previous one.
        gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.DeleteRenderbuffers(1, &stencil);
        gl.DeleteTextures(1, &colour);
        gl.DeleteFramebuffers(1, &framebuffer);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Asks about whichever framebuffer is bound, so it speaks for this target only while that is
    // bound.
    bool complete() const { return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
};

}  // namespace

// Refused within a frame, since beginning another would overwrite the size, projection and stencil
// state of the one being drawn.
std::optional<Image> GLRenderer::renderOffscreen(Node& root, const FrameSetup& setup) {
    if (!_ready || isInFrame() || setup.pixelWidth <= 0 || setup.pixelHeight <= 0) return std::nullopt;
    FrameSetup target = setup;
    // The target is just as large as the frame, so no window around it is carried over.
    target.windowWidth = target.windowHeight = 0;
    // Must live until the pixels are read: they come from the bound framebuffer, and its
    // destructor binds the previous one again on each way out.
    const OffscreenTarget offscreen(_gl, target.pixelWidth, target.pixelHeight);
    if (!offscreen.complete()) {
        logWarning("GLRenderer: no off-screen target of %d x %d can be made", target.pixelWidth,
                   target.pixelHeight);
        return std::nullopt;
    }
    beginFrame(target);
    root.visit(*this, AffineTransform::identity());
    endFrame();
    Image picture = readPixels();
    if (picture.pixels.empty()) return std::nullopt;
    return picture;
}

}  // namespace engine
