#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Support/NullDevice.h"

namespace GAME {

class SshWriter;

// A ".ssh" file for drawing primitives in tests, for the card generation:
// styles "normal" and "other", both placing the basic vertex by
// "objectToScreenMatrix" (vertex registers 0 to 3) and colouring it by its
// own colour (GLSL, so that it also draws on the OpenGL device); texture
// stage 0 from "baseTexture".
std::vector<uint8_t> WritePrimitiveShaderFile(const std::string& generation);
// The same section for every card generation, for files the engine loads
// before a test knows its generation.
std::vector<uint8_t> WritePrimitiveShaderFileForEveryGeneration();
void AddPrimitiveShaderSection(SshWriter& writer, const std::string& generation);

// One vertex of the basic declaration as a draw read it from the dynamic
// buffers: position, normal, texture coordinate, colour bytes B, G, R, A.
struct DrawnVertex
{
    Vec3 position;
    Vec3 normal;
    Vec2 texCoord;
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
};

// The vertices a recorded indexed draw read (36-byte stride).
std::vector<DrawnVertex> VerticesOf(const NullDeviceCall& draw);

} // namespace GAME
