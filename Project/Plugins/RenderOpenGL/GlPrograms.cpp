/*
 * Rewrites shader texts to fit the device's conventions, holds the device's own shaders, and
 * compiles and links them into programs. A text goes through MakeVertexSource or MakePixelSource,
 * then CompileShader for its stage, and LinkProgram joins two compiled stages and notes where
 * their uniforms are. The added code covers what an OpenGL 3.3 core context does not do by itself:
 * the alpha test, and the engine's clip space and row order. The uniform names written into the
 * sources must match those LinkProgram looks up.
 */
#include "RenderOpenGL/GlPrograms.h"

#include <cstring>
#include <vector>

#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

namespace {

// Used for texts that bring no version line. GLSL wants the directive ahead of everything but
// white space and comments, which is why it is split off before other lines are put in front of
// the body.
constexpr const char* kVersionLine = "#version 330 core\n";

// The alpha test of the usual graphics interfaces by its comparison code
// (RenderTestFunction) and reference, for the device's pixel stages.
constexpr const char* kAlphaTestFunction = R"(bool PassesAlphaTest(float alpha)
{
    switch (DeviceAlphaFunction) {
    case 0: return false;
    case 1: return alpha < DeviceAlphaReference;
    case 2: return alpha == DeviceAlphaReference;
    case 3: return alpha <= DeviceAlphaReference;
    case 4: return alpha > DeviceAlphaReference;
    case 5: return alpha != DeviceAlphaReference;
    case 6: return alpha >= DeviceAlphaReference;
    default: return true;
    }
}
)";

// Vertex inputs by usage code.
constexpr const char* kInputNames[] = {
    "Position",  "Normal",    "Tangent",   "Binormal",  "TexCoord0", "BlendWeights", "BlendIndices", "TexCoord1",
    "TexCoord2", "TexCoord3", "TexCoord4", "TexCoord5", "TexCoord6", "TexCoord7",    "Color",
};

// Splits off a leading "#version" line; the rest of the text in `body`.
std::string TakeVersionLine(const std::string& text, std::string& body)
{
    // Only white space may come before the directive for it to be recognised.
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && text.compare(start, 8, "#version") == 0) {
        const size_t end = text.find('\n', start);
        // The text is nothing but the version line; a newline is added so that what follows starts
        // on its own line.
        if (end == std::string::npos) {
            body.clear();
            return text.substr(start) + "\n";
        }
        // For "#version 330\nvoid main..." the newline is at 12: the first 13 characters are
        // returned and the body starts at 13.
        body = text.substr(end + 1);
        return text.substr(start, end + 1 - start);
    }
    body = text;
    return kVersionLine;
}

} // namespace

// Wraps the text so that its main becomes an ordinary function called by a new main. The define
// renames main as a whole word throughout the body and is lifted before the wrapper, which needs
// the real name. After the #line directive the compiler counts lines from the start of the body,
// so a version line in the text is not counted.
std::string MakeVertexSource(const std::string& text)
{
    std::string body;
    std::string source = TakeVersionLine(text, body);
    // The engine's main runs under another name; ours adds the clipping
    // planes and turns its clip space into OpenGL's: y flipped because
    // targets hold the top row first, z from 0..w to -w..w.
    source += "#define main GameShaderMain\n#line 1\n";
    source += body;
    // The leading newline keeps the directive on its own line even if the body ends without one.
    // Clip distances are taken before y and z change, so the planes are given in the engine's clip
    // space. For z the sum 2z - w maps 0 to -w and w to w. Negating y also mirrors the triangles,
    // so their winding is reversed.
    source += "\n#undef main\n"
              "uniform vec4 DeviceClipPlanes[6];\n"
              "void main()\n"
              "{\n"
              "    GameShaderMain();\n"
              "    gl_ClipDistance[0] = dot(gl_Position, DeviceClipPlanes[0]);\n"
              "    gl_ClipDistance[1] = dot(gl_Position, DeviceClipPlanes[1]);\n"
              "    gl_ClipDistance[2] = dot(gl_Position, DeviceClipPlanes[2]);\n"
              "    gl_ClipDistance[3] = dot(gl_Position, DeviceClipPlanes[3]);\n"
              "    gl_ClipDistance[4] = dot(gl_Position, DeviceClipPlanes[4]);\n"
              "    gl_ClipDistance[5] = dot(gl_Position, DeviceClipPlanes[5]);\n"
              "    gl_Position.y = -gl_Position.y;\n"
              "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
              "}\n";
    return source;
}

namespace {

// Plain ASCII ranges, so the result does not depend on the locale. Digits count too, and a number
// such as 330 becomes a word.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The words of the text outside comments, with each brace, parenthesis,
// bracket and semicolon a word of its own.
std::vector<std::string> Words(const std::string& text)
{
    // "out vec4 color;" gives out, vec4, color and ";". Other characters only separate words and
    // are dropped. Preprocessor lines are not evaluated; their words go in like the rest.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops on the newline itself, which the next turn skips as a separator. A comment
            // that runs to the end of the text ends the scan.
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            i += 2;
        } else if (IsNameCharacter(c)) {
            const size_t start = i;
            while (i < text.size() && IsNameCharacter(text[i]))
                ++i;
            words.push_back(text.substr(start, i - start));
        } else {
            if (std::strchr("{}()[];", c) != nullptr)
                words.push_back(std::string(1, c));
            ++i;
        }
    }
    return words;
}

} // namespace

// Returns the name whose alpha MakePixelSource will test, or an empty string when there is no
// plain vec4 output to test.
std::string FindPixelOutput(const std::string& text)
{
    // The first "out vec4 name" at file scope (a function's "out"
    // parameters lie inside parentheses); arrays are left alone.
    const std::vector<std::string> words = Words(text);
    // Braces and parentheses share one depth. In "layout(location = 0) out vec4 color;" it is back
    // at 0 when "out" is reached, so a layout qualifier does not hide the output. It is held at 0
    // when a closing word has no partner.
    int depth = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "{" || word == "(")
            ++depth;
        else if (word == "}" || word == ")")
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0 && word == "out") {
            // Steps over precision words, so "out highp vec4 color;" is found as well.
            size_t type = i + 1;
            while (type < words.size() &&
                   (words[type] == "highp" || words[type] == "mediump" || words[type] == "lowp"))
                ++type;
            // The semicolon must follow the name directly: "out vec4 targets[2];" has "[" there
            // and gives an empty result. The first "out" at file scope decides, and later ones are
            // not looked at.
            if (type + 2 < words.size() && words[type] == "vec4" && words[type + 2] == ";")
                return words[type + 1];
            return std::string();
        }
    }
    return std::string();
}

// Adds the alpha test behind the text's own main. An early return there only comes back to the
// wrapper, so the test still runs.
std::string MakePixelSource(const std::string& text)
{
    std::string body;
    std::string source = TakeVersionLine(text, body);
    const std::string output = FindPixelOutput(body);
    // With no output found the body goes through unchanged and has no alpha uniforms; LinkProgram
    // then gets -1 for their locations.
    if (output.empty()) {
        source += "#line 1\n";
        source += body;
        return source;
    }
    // The alpha test of the usual graphics interfaces applies to what the
    // engine's shader writes: its main runs under another name and ours
    // discards the fragments that fail.
    source += "#define main GameShaderMain\n#line 1\n";
    source += body;
    source += "\n#undef main\n"
              "uniform int DeviceAlphaFunction;\n"
              "uniform float DeviceAlphaReference;\n";
    // The order matters: the test function reads the two uniforms declared just above, and the
    // wrapper after it uses the function, the renamed main and the output from the body.
    source += kAlphaTestFunction;
    source += "void main()\n"
              "{\n"
              "    GameShaderMain();\n"
              "    if (!PassesAlphaTest(" +
              output +
              ".a))\n"
              "        discard;\n"
              "}\n";
    return source;
}

// Takes positions in pixels. With a width of 800 the scale is 2 / 800, so x = 0, 400 and 800
// become -1, 0 and 1. Row y = 0 lands at -1, the first row in OpenGL, which keeps the top row
// first as MakeVertexSource does. Depth goes from 0..1 to -1..1. The locations 0, 4 and 14 are the
// indices of the same names in kInputNames.
const char* const kBuiltInVertexSource = R"(#version 330 core
layout(location = 0) in vec3 Position;
layout(location = 4) in vec2 TexCoord0;
layout(location = 14) in vec4 Color;
// 2 / viewport width, 2 / viewport height.
uniform vec2 DeviceScreenScale;
out vec4 vertexColor;
out vec2 vertexTexCoord;
void main()
{
    gl_Position = vec4(Position.x * DeviceScreenScale.x - 1.0, Position.y * DeviceScreenScale.y - 1.0,
                       Position.z * 2.0 - 1.0, 1.0);
    vertexColor = Color;
    vertexTexCoord = TexCoord0;
}
)";

// Put together at start-up because the shared alpha test is spliced in, so static initialisers in
// other source files cannot count on it being ready. The texture scales alpha as well as colour,
// and the test sees the product.
const std::string kBuiltInPixelSource = std::string(R"(#version 330 core
in vec4 vertexColor;
in vec2 vertexTexCoord;
uniform sampler2D Texture0;
// 0 colour only, 1 colour times the texture.
uniform int DeviceTextureMode;
// The alpha test: comparison code and reference.
uniform int DeviceAlphaFunction;
uniform float DeviceAlphaReference;
out vec4 fragmentColor;
)") + kAlphaTestFunction + R"(void main()
{
    vec4 color = vertexColor;
    if (DeviceTextureMode != 0)
        color *= texture(Texture0, vertexTexCoord);
    if (!PassesAlphaTest(color.a))
        discard;
    fragmentColor = color;
}
)";

// Needs no vertex inputs, only a draw of three vertices. Ids 0, 1 and 2 give corners (0,0), (2,0)
// and (0,2), thus positions (-1,-1), (3,-1) and (-1,3), which cover the window without a diagonal
// seam. At the window's top edge corner.y is 1, so v is 0, the picture's first row.
const char* const kPresentVertexSource = R"(#version 330 core
out vec2 vertexTexCoord;
void main()
{
    // One triangle over the whole window; the picture's top row first.
    vec2 corner = vec2(float((gl_VertexID & 1) * 2), float((gl_VertexID & 2)));
    vertexTexCoord = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Gamma comes first, then contrast around the middle grey 0.5, then the brightness shift, with the
// clamp last. With brightness 0.6, contrast 0.75 and gamma 1 a channel of 0.6 becomes 0.1 * 1.5 +
// 0.5 + 0.1 = 0.75. The gamma value divides, so it must not be 0.
const char* const kPresentPixelSource = R"(#version 330 core
in vec2 vertexTexCoord;
uniform sampler2D Texture0;
// Brightness, contrast and gamma; 0.5, 0.5 and 1 change nothing.
uniform vec3 DeviceGamma;
out vec4 fragmentColor;
void main()
{
    vec3 color = texture(Texture0, vertexTexCoord).rgb;
    color = pow(color, vec3(1.0 / DeviceGamma.z));
    color = (color - 0.5) * (DeviceGamma.y * 2.0) + 0.5 + (DeviceGamma.x - 0.5);
    fragmentColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

// Returns a shader object that the caller owns and must delete, or 0 when it could not be created
// or compiled. The compiler's log is not fetched, so a caller learns only that it failed.
GLuint CompileShader(const GlFunctions& gl, GLenum stage, const std::string& source)
{
    const GLuint shader = gl.glCreateShader(stage);
    if (shader == 0)
        return 0;
    const char* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    gl.glShaderSource(shader, 1, &text, &length);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // The flag starts as GL_FALSE, so a status query that writes nothing also counts as failure.
    if (compiled != GL_TRUE) {
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

namespace {

// Location and declared size of a uniform array; -1 and 0 when the program
// does not use it.
void FindArray(const GlFunctions& gl, GLuint program, const char* name, GLint& location, int& count)
{
    // Set before the search, so an array the program does not use reports a count of 0.
    location = -1;
    count = 0;
    GLint uniforms = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    const size_t nameLength = std::strlen(name);
    for (GLint index = 0; index < uniforms; ++index) {
        char found[128] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, static_cast<GLuint>(index), sizeof(found), &length, &size, &type, found);
        // OpenGL usually reports an array as "VertexRegisters[0]", so the name may end there or go
        // on with a bracket. A longer name that merely starts the same is passed over.
        if (std::strncmp(found, name, nameLength) == 0 && (found[nameLength] == '\0' || found[nameLength] == '[')) {
            // The index of an active uniform is not its location, which has to be asked for by
            // name.
            location = gl.glGetUniformLocation(program, name);
            count = size;
            return;
        }
    }
}

} // namespace

// Links two compiled stages and fills in the program's uniform locations. On success the caller
// owns the new program, and it is left as the current one. The shaders are not deleted here and
// stay attached.
bool LinkProgram(const GlFunctions& gl, GLuint vertexShader, GLuint pixelShader, GlProgram& program)
{
    // Reset first, so a failure leaves an empty record. A program name held in it before is
    // overwritten, not deleted.
    program = GlProgram();
    const GLuint name = gl.glCreateProgram();
    if (name == 0)
        return false;
    gl.glAttachShader(name, vertexShader);
    gl.glAttachShader(name, pixelShader);
    // Inputs named after their usage take its location; a layout qualifier
    // in the text wins.
    for (GLuint usage = 0; usage < sizeof(kInputNames) / sizeof(kInputNames[0]); ++usage)
        gl.glBindAttribLocation(name, usage, kInputNames[usage]);
    // Attribute locations take effect at link time, so they have to be bound before this call.
    gl.glLinkProgram(name);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        gl.glDeleteProgram(name);
        return false;
    }
    program.name = name;
    FindArray(gl, name, "VertexRegisters", program.vertexRegisters, program.vertexRegisterCount);
    FindArray(gl, name, "PixelRegisters", program.pixelRegisters, program.pixelRegisterCount);
    // Caps the counts at the device's register limits, so an upload sized by them stays within
    // those limits even if a shader declares a larger array.
    if (program.vertexRegisterCount > kRenderVertexRegisterCount)
        program.vertexRegisterCount = kRenderVertexRegisterCount;
    if (program.pixelRegisterCount > kRenderPixelRegisterCount)
        program.pixelRegisterCount = kRenderPixelRegisterCount;
    // A uniform the program lacks gives -1, and OpenGL silently ignores values set at -1. One
    // record can therefore serve programs with different uniforms; the present shaders, for
    // example, have DeviceGamma but no clip planes.
    program.clipPlanes = gl.glGetUniformLocation(name, "DeviceClipPlanes");
    program.screenScale = gl.glGetUniformLocation(name, "DeviceScreenScale");
    program.textureMode = gl.glGetUniformLocation(name, "DeviceTextureMode");
    program.alphaFunction = gl.glGetUniformLocation(name, "DeviceAlphaFunction");
    program.alphaReference = gl.glGetUniformLocation(name, "DeviceAlphaReference");
    program.gamma = gl.glGetUniformLocation(name, "DeviceGamma");

    // Samplers by name to the units of the stages, once.
    gl.glUseProgram(name);
    // glUniform1i writes to the current program, hence the glUseProgram before the loop. Texture0
    // reads from unit 0, Texture1 from unit 1 and so on. The program keeps these values until it
    // is linked again, so draws need only bind textures to the units.
    for (int stage = 0; stage < kRenderTextureStageCount; ++stage) {
        const std::string sampler = "Texture" + std::to_string(stage);
        const GLint location = gl.glGetUniformLocation(name, sampler.c_str());
        if (location >= 0)
            gl.glUniform1i(location, stage);
    }
    return true;
}

} // namespace GAME
