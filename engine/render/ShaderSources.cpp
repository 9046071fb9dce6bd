/*
 * Holds the GLSL text of the programs and the lines that go in front of it. A complete source is
 * prefix, then colorPrefix, then a body: #version has to come first, and the fragment bodies use
 * v_color without declaring it. The vertex and fragment halves of one program need the same
 * ColorSource, or the fragment side reads a varying that the vertex side never writes.
 */
#include "engine/render/ShaderSources.h"

namespace engine::shaders {

std::string prefix(GlslDialect dialect, bool fragment) {
    if (dialect == GlslDialect::Es100) {
        // ES fragment shaders have no default float precision, so the bodies' unqualified vec4 and
        // float locals need this line to compile.
        return fragment ? "#version 100\nprecision mediump float;\n" : "#version 100\n";
    }
    // GLSL 1.20 knows no precision qualifiers.
    return "#version 120\n#define lowp\n#define mediump\n#define highp\n";
}

std::string colorPrefix(ColorSource source, bool fragment) {
    if (source == ColorSource::PerVertex)
        return fragment ? "varying lowp vec4 v_color;\n" : "#define VERTEX_COLOR\n";
    // The macro turns v_color into the uniform, so one body serves both forms. The vertex side
    // needs nothing: without VERTEX_COLOR its colour blocks drop out.
    return fragment ? "uniform lowp vec4 u_color;\n#define v_color u_color\n" : "";
}

const char* const kVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying mediump vec2 v_texCoord;
#ifdef VERTEX_COLOR
attribute vec4 a_color;
varying lowp vec4 v_color;
#endif
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
#ifdef VERTEX_COLOR
    v_color = a_color;
#endif
    v_texCoord = a_texCoord;
}
)";

namespace {

const char* const kDefaultFragment = R"(
uniform sampler2D u_texture;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The weighted sum of premultiplied channels is itself premultiplied, so alpha passes through
// unchanged.
const char* const kGrayscaleFragment = R"(
uniform sampler2D u_texture;
varying mediump vec2 v_texCoord;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float gray = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

const char* const kTextFillFragment = R"(
uniform sampler2D u_texture;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord).r;
}
)";

// Premultiplied "over": on an edge pixel with red 0.5 and green 1, opaque colours give half fill
// plus half outline, and alpha adds up to 1.
const char* const kTextOutlineFragment = R"(
uniform sampler2D u_texture;
uniform lowp vec4 u_effectColor;
varying mediump vec2 v_texCoord;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 fill = v_color * t.r;
    vec4 outline = u_effectColor * (t.g * v_color.a);
    gl_FragColor = fill + outline * (1.0 - fill.a);
}
)";

// The weights sum to 1 (0.25 + 4 x 0.125 + 4 x 0.0625), so a zero u_blurStep returns the plain
// green value.
const char* const kTextShadowFragment = R"(
uniform sampler2D u_texture;
uniform lowp vec4 u_effectColor;
uniform mediump vec2 u_blurStep;
varying mediump vec2 v_texCoord;
float coverage(vec2 offset) {
    return texture2D(u_texture, v_texCoord + offset * u_blurStep).g;
}
void main() {
    float c = coverage(vec2(0.0, 0.0)) * 0.25;
    c += (coverage(vec2(1.0, 0.0)) + coverage(vec2(-1.0, 0.0)) +
          coverage(vec2(0.0, 1.0)) + coverage(vec2(0.0, -1.0))) * 0.125;
    c += (coverage(vec2(1.0, 1.0)) + coverage(vec2(-1.0, 1.0)) +
          coverage(vec2(1.0, -1.0)) + coverage(vec2(-1.0, -1.0))) * 0.0625;
    gl_FragColor = u_effectColor * (c * v_color.a);
}
)";

}  // namespace

const char* const kAlphaTestFragment = R"(
uniform sampler2D u_texture;
uniform lowp float u_alphaThreshold;
varying mediump vec2 v_texCoord;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

const char* fragment(ShaderProgram program) {
    switch (program) {
        case ShaderProgram::Default:
            return kDefaultFragment;
        case ShaderProgram::Grayscale:
            return kGrayscaleFragment;
        case ShaderProgram::TextFill:
            return kTextFillFragment;
        case ShaderProgram::TextOutline:
            return kTextOutlineFragment;
        case ShaderProgram::TextShadow:
            return kTextShadowFragment;
    }
    // Reached for a value outside the enumerators, and for a new program until it gets a case
    // above.
    return kDefaultFragment;
}

}  // namespace engine::shaders
