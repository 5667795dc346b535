#version 330 core
// Full-target passes: the position is already in clip space.
in vec3 Position;
in vec2 TexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(Position, 1.0);
    uv = TexCoord0;
}
