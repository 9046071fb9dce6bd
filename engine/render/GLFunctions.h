// The OpenGL ES 2 entry points the renderer uses, loaded at run time from the host's context
// (SDL_GL_GetProcAddress, a browser's WebGL, EGL), so the engine links no GL library.
#pragma once

#include <GLES2/gl2.h>

#include <functional>

namespace engine {

// Each entry as GL_FUNCTION(name without the gl prefix). clang-format would pack the list into one
// ragged paragraph (and never settle on one), so it is kept as written: one entry a line.
// clang-format off
#define ENGINE_GL_FUNCTION_LIST(GL_FUNCTION) \
    GL_FUNCTION(ActiveTexture) \
    GL_FUNCTION(AttachShader) \
    GL_FUNCTION(BindAttribLocation) \
    GL_FUNCTION(BindBuffer) \
    GL_FUNCTION(BindTexture) \
    GL_FUNCTION(BlendFunc) \
    GL_FUNCTION(BufferData) \
    GL_FUNCTION(Clear) \
    GL_FUNCTION(ClearColor) \
    GL_FUNCTION(ClearStencil) \
    GL_FUNCTION(ColorMask) \
    GL_FUNCTION(CompileShader) \
    GL_FUNCTION(CreateProgram) \
    GL_FUNCTION(CreateShader) \
    GL_FUNCTION(DeleteBuffers) \
    GL_FUNCTION(DeleteProgram) \
    GL_FUNCTION(DeleteShader) \
    GL_FUNCTION(DeleteTextures) \
    GL_FUNCTION(Disable) \
    GL_FUNCTION(DisableVertexAttribArray) \
    GL_FUNCTION(DrawElements) \
    GL_FUNCTION(Enable) \
    GL_FUNCTION(EnableVertexAttribArray) \
    GL_FUNCTION(Finish) \
    GL_FUNCTION(GenBuffers) \
    GL_FUNCTION(GenTextures) \
    GL_FUNCTION(GetError) \
    GL_FUNCTION(GetProgramInfoLog) \
    GL_FUNCTION(GetProgramiv) \
    GL_FUNCTION(GetShaderInfoLog) \
    GL_FUNCTION(GetShaderiv) \
    GL_FUNCTION(GetString) \
    GL_FUNCTION(GetUniformLocation) \
    GL_FUNCTION(LinkProgram) \
    GL_FUNCTION(PixelStorei) \
    GL_FUNCTION(ReadPixels) \
    GL_FUNCTION(Scissor) \
    GL_FUNCTION(ShaderSource) \
    GL_FUNCTION(StencilFunc) \
    GL_FUNCTION(StencilMask) \
    GL_FUNCTION(StencilOp) \
    GL_FUNCTION(TexImage2D) \
    GL_FUNCTION(TexParameteri) \
    GL_FUNCTION(Uniform1f) \
    GL_FUNCTION(Uniform1i) \
    GL_FUNCTION(Uniform2f) \
    GL_FUNCTION(Uniform4f) \
    GL_FUNCTION(UniformMatrix4fv) \
    GL_FUNCTION(UseProgram) \
    GL_FUNCTION(VertexAttribPointer) \
    GL_FUNCTION(Viewport) \
    GL_FUNCTION(GenFramebuffers) \
    GL_FUNCTION(BindFramebuffer) \
    GL_FUNCTION(FramebufferTexture2D) \
    GL_FUNCTION(CheckFramebufferStatus) \
    GL_FUNCTION(DeleteFramebuffers) \
    GL_FUNCTION(GenRenderbuffers) \
    GL_FUNCTION(BindRenderbuffer) \
    GL_FUNCTION(RenderbufferStorage) \
    GL_FUNCTION(FramebufferRenderbuffer) \
    GL_FUNCTION(DeleteRenderbuffers) \
    GL_FUNCTION(GetIntegerv)
// clang-format on

struct GLFunctions {
#define ENGINE_GL_DECLARE(name) decltype(&::gl##name) name = nullptr;
    ENGINE_GL_FUNCTION_LIST(ENGINE_GL_DECLARE)
#undef ENGINE_GL_DECLARE

    // Optional: null where the context lacks it (a hint that compiling is done for now, which
    // lets the driver free its shader compiler's memory).
    decltype(&::glReleaseShaderCompiler) ReleaseShaderCompiler = nullptr;

    using ProcLoader = std::function<void*(const char* name)>;
    // Loads every entry; false (with a log line naming the first missing one) when one of the
    // list is absent.
    bool load(const ProcLoader& loader);
};

}  // namespace engine
