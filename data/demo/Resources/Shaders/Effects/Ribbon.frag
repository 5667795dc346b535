#version 330 core
// The texture of stage 0 times the vertex colour.
in vec2 uv;
in vec4 tint;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    color = texture(Texture0, uv) * tint;
}
