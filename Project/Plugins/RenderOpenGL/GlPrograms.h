#pragma once

// GLSL programs of the OpenGL device: the engine's shader text made ready for
// OpenGL, the device's own programs, compiling and linking.
//
// Shader text follows the engine's conventions, the same for every device:
// clip space has y up and z from 0 (near) to w (far); registers are
// `uniform vec4 VertexRegisters[256]` and `uniform vec4 PixelRegisters[224]`;
// textures are `uniform sampler2D Texture0` ... `Texture7`; a vertex input
// takes the location of its usage code (0 position, 4 texture coordinates,
// 14 colour ...), by a layout qualifier or by its name ("Position",
// "Normal", "Tangent", "Binormal", "TexCoord0", "BlendWeights",
// "BlendIndices", "TexCoord1" ... "TexCoord7", "Color"). The device wraps a vertex shader's main so that its
// targets, which hold the top row first, receive it the right way up.
#include <string>

#include "RenderOpenGL/GlFunctions.h"

namespace GAME {

struct GlProgram
{
    GLuint name = 0;
    GLint vertexRegisters = -1;
    int vertexRegisterCount = 0;
    GLint pixelRegisters = -1;
    int pixelRegisterCount = 0;
    GLint clipPlanes = -1;
    // The device's own programs only.
    GLint screenScale = -1;
    GLint textureMode = -1;
    GLint alphaFunction = -1;
    GLint alphaReference = -1;
    GLint gamma = -1;
};

// The engine's vertex shader text as compiled: its main wrapped.
std::string MakeVertexSource(const std::string& text);
// The engine's pixel shader text as compiled: with its colour output found,
// its main wrapped in the device's alpha test.
std::string MakePixelSource(const std::string& text);
// The name of the shader text's first vec4 output; empty when it has none.
std::string FindPixelOutput(const std::string& text);

// The program used without an engine shader, and for rectangles, fans and
// text: positions in pixels of the viewport (y down), depth 0 to 1, colour
// and stage 0's texture, alpha test.
extern const char* const kBuiltInVertexSource;
extern const std::string kBuiltInPixelSource;
// Shows the primary surface's picture in the window with the gamma ramp.
extern const char* const kPresentVertexSource;
extern const char* const kPresentPixelSource;

// 0 when the text does not compile.
GLuint CompileShader(const GlFunctions& gl, GLenum stage, const std::string& source);
// Links the two stages and finds the device's uniforms; false, with nothing
// left behind, when they do not link.
bool LinkProgram(const GlFunctions& gl, GLuint vertexShader, GLuint pixelShader, GlProgram& program);

} // namespace GAME
