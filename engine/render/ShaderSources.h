// GLSL ES 1.00 sources of the shader programs, and the prefix that makes them compile on a
// desktop GL context too.
//
// Every program has the attributes a_position (vec2, world), a_texCoord (vec2), a_color (vec4,
// normalised bytes) and the uniforms u_projection (mat4, world to clip) and u_texture (sampler,
// unit 0). Colours are premultiplied. Each program comes in a second form for batches whose
// vertices all have one colour: no a_color, that colour in the uniform u_color (vec4) instead,
// which spares the driver a vertex attribute and a varying to interpolate. The text programs read a glyph
// atlas whose red channel is the fill coverage and whose green channel is the coverage of fill and outline
// together (equal to red when there is no outline); blue and alpha are ignored.
//   TextFill:    vertex colour x red.
//   TextOutline: the fill (vertex colour x red) over u_effectColor x green x vertex alpha.
//   TextShadow:  u_effectColor x green x vertex alpha; with u_blurStep (vec2, texture units)
//                non-zero, green is blurred with a 3x3 binomial kernel whose taps are that far
//                apart (leave that much transparent padding around each glyph).
//   Grayscale:   the luminance of texture x vertex colour, alpha kept.
// The stencil mask pass draws with its own program: texture x colour, discarding fragments whose
// alpha is at or below u_alphaThreshold.
#pragma once

#include <string>

#include "engine/render/RenderTypes.h"

namespace engine::shaders {

enum class GlslDialect { Es100, Desktop120 };

// `#version` line plus what the dialect needs for the ES sources to compile.
std::string prefix(GlslDialect dialect, bool fragment);

// Where a program's colour (v_color in the sources) comes from.
enum class ColorSource { PerVertex, Uniform };
// What a vertex or fragment source needs after the `#version` prefix for that colour source.
std::string colorPrefix(ColorSource source, bool fragment);

extern const char* const kVertex;
// The fragment source of a program (colorPrefix declares its v_color).
const char* fragment(ShaderProgram program);
extern const char* const kAlphaTestFragment;

}  // namespace engine::shaders
