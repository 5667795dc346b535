#version 330 core
// Places a lit, textured vertex: registers 0 to 3 hold the rows of the
// object-to-screen matrix.
in vec3 Position;
in vec3 Normal;
in vec2 TexCoord0;
uniform vec4 VertexRegisters[256];
out vec2 uv;
out float lighting;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    gl_Position = vec4(Position, 1.0) * rows;
    uv = TexCoord0;
    lighting = 0.45 + 0.55 * max(dot(normalize(Normal), normalize(vec3(0.4, 1.0, 0.3))), 0.0);
}
