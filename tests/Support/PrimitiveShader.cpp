/*
 * Builds a small shader file in memory for tests and turns the bytes of a recorded draw back into
 * vertices. Both file functions hand a fresh writer to AddPrimitiveShaderSection, once for a named
 * generation or once for each generation id, and return the writer's bytes. VerticesOf works at
 * the other end, on what the null device recorded.
 */
#include "Support/PrimitiveShader.h"

#include <cstring>

#include "Engine/Graphics/RenderDevice.h"
#include "Writers/SshWriter.h"

namespace GAME {

namespace {

// Each of registers 0 to 3 holds one row of the matrix, so a dot product with the position gives
// one clip coordinate.
const char* const kVertexProgram = R"(#version 330 core
in vec3 Position;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec4 vertexColor;
void main()
{
    vec4 p = vec4(Position, 1.0);
    gl_Position = vec4(dot(VertexRegisters[0], p), dot(VertexRegisters[1], p), dot(VertexRegisters[2], p),
                       dot(VertexRegisters[3], p));
    vertexColor = Color;
}
)";

const char* const kPixelProgram = R"(#version 330 core
in vec4 vertexColor;
out vec4 color;
void main()
{
    color = vertexColor;
}
)";

float FloatAt(const uint8_t* bytes)
{
    // Copied rather than cast, since the bytes need not be aligned for a float.
    float value = 0.0f;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

} // namespace

std::vector<uint8_t> WritePrimitiveShaderFile(const std::string& generation)
{
    SshWriter writer;
    AddPrimitiveShaderSection(writer, generation);
    return writer.GetBytes();
}

std::vector<uint8_t> WritePrimitiveShaderFileForEveryGeneration()
{
    SshWriter writer;
    for (int id = 0; id < RenderGenerationCount; ++id)
        AddPrimitiveShaderSection(writer, RenderDevice::GetNameForGeneration(static_cast<RenderGenerationId>(id)));
    return writer.GetBytes();
}

void AddPrimitiveShaderSection(SshWriter& writer, const std::string& generation)
{
    writer.BeginSection(generation);
    // The order matters: the states below refer to "baseTexture" by its place in this list, 1.
    writer.AddParameters({
        {"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
        {"baseTexture", SshDeviceTexture, 1, 0, 0},
        {"color", SshFloat4, 1, 0, 0},
    });
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, kVertexProgram},
        {SshPixelProgram, 0, {}, "", {}, kPixelProgram},
    });
    // Program states come from constants, the texture from parameter 1.
    const std::vector<SshState> states = {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}};
    writer.AddStyles({{"normal", 0, 1, states}, {"other", 0, 1, states}});
}

std::vector<DrawnVertex> VerticesOf(const NullDeviceCall& draw)
{
    std::vector<DrawnVertex> vertices;
    // Any other stride means a different vertex layout, and gives an empty list rather than
    // misread fields.
    if (draw.vertexStride != 36)
        return vertices;
    // One vertex is 12 bytes of position, 12 of normal, 8 of texture coordinate and 4 of colour.
    // An incomplete vertex at the end is dropped: 80 bytes give two vertices and leave 8 unread.
    for (size_t at = 0; at + 36 <= draw.vertexBytes.size(); at += 36)
    {
        const uint8_t* bytes = draw.vertexBytes.data() + at;
        DrawnVertex vertex;
        vertex.position = Vec3(FloatAt(bytes), FloatAt(bytes + 4), FloatAt(bytes + 8));
        vertex.normal = Vec3(FloatAt(bytes + 12), FloatAt(bytes + 16), FloatAt(bytes + 20));
        vertex.texCoord = Vec2(FloatAt(bytes + 24), FloatAt(bytes + 28));
        vertex.blue = bytes[32];
        vertex.green = bytes[33];
        vertex.red = bytes[34];
        vertex.alpha = bytes[35];
        vertices.push_back(vertex);
    }
    return vertices;
}

} // namespace GAME
