#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace GAME {

// Builds a shader file from a description whose programs are GLSL files kept
// as text. Statements:
//   parameter NAME TYPE [COUNT | default N]
//                                     int bool float float2 float3 float4
//                                     float4x3 float4x4 texture (a file)
//                                     deviceTexture (set by the drawing code);
//                                     an int or bool may have a default
//   program NAME vertex|pixel FILE    GLSL text, stored as it is
//   bind PROGRAM REGISTER COUNT PARAMETER
//                                     registers the program takes from a parameter
//   style NAME [SORT]
//   state KIND STAGE parameter NAME | program NAME | int N
//                                     a render state of the last style
// The same section is written for every card generation, so the file loads
// on whatever device the engine runs.
class ShaderCompiler
{
public:
    // Reads a program's file by its name as written in the description.
    using ReadProgram = std::function<bool(const std::string& file, std::string& text)>;

    static bool Compile(const std::string& name, const std::string& text, const ReadProgram& readProgram,
                        std::vector<uint8_t>& sshFile, std::string& error);
};

} // namespace GAME
