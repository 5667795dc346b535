#version 330 core
// Places a grass blade vertex: its top (texture v 0) sways by the offset of
// the second stream. Registers: 0-3 the rows of objectToScreenMatrix.
in vec3 Position;
in vec3 Normal;
in vec2 TexCoord0;
in vec2 TexCoord1;
uniform vec4 VertexRegisters[256];
out vec3 bladeNormal;
out vec2 uv;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    vec3 p = Position + vec3(TexCoord1.x, 0.0, TexCoord1.y) * (1.0 - TexCoord0.y);
    gl_Position = vec4(p, 1.0) * rows;
    bladeNormal = Normal;
    uv = TexCoord0;
}
