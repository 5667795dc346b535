#version 330 core
// Fog cells (red channel of stage 0) as black of that strength.
in vec2 uv;
in vec4 tint;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    color = vec4(0.0, 0.0, 0.0, 0.6 * texture(Texture0, uv).r * tint.a);
}
