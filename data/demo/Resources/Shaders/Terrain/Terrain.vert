#version 330 core
// Places a ground vertex (one a terrain sample). Registers: 0-3 the rows of
// objectToScreenMatrix, 4 textureOffset (xy), 5 textureScale (xy). The ground
// texture repeats every 10 units; the opacity map has a texel a cell.
in vec3 Position;
in vec3 Normal;
uniform vec4 VertexRegisters[256];
out vec3 groundNormal;
out vec2 groundUv;
out vec2 opacityUv;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    gl_Position = vec4(Position, 1.0) * rows;
    groundNormal = Normal;
    groundUv = Position.xz * 0.1 + VertexRegisters[4].xy;
    opacityUv = Position.xz * VertexRegisters[5].xy;
}
