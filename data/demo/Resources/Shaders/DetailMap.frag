#version 330 core
// The minimap image, darkened by the fog of stage 1 (its red channel).
in vec2 uv;
in vec4 tint;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
out vec4 color;
void main()
{
    float fog = texture(Texture1, uv).r;
    color = vec4(texture(Texture0, uv).rgb * (1.0 - 0.8 * fog), 1.0) * tint;
}
