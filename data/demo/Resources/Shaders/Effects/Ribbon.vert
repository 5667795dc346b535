#version 330 core
// Places a coloured, textured vertex: registers 0 to 3 hold the rows of the
// object-to-screen matrix.
in vec3 Position;
in vec2 TexCoord0;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec2 uv;
out vec4 tint;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    gl_Position = vec4(Position, 1.0) * rows;
    uv = TexCoord0;
    tint = Color;
}
