#version 330 core
// Places a water vertex (region space) and hands on its colour (alpha the
// painted mask or fade; green the depth in whole units, blue its fraction in
// 1/255 steps), its texture coordinate and where it lands on the screen.
// Registers: 0-3 objectToScreenMatrix (rows).
in vec3 Position;
in vec2 TexCoord0;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec4 tint;
out vec2 uv;
out vec4 screen;
void main()
{
    mat4 toScreen = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    gl_Position = vec4(Position, 1.0) * toScreen;
    screen = gl_Position;
    tint = Color;
    uv = TexCoord0;
}
