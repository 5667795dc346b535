#version 330 core
// Surf: the pass's wave texture (stage 0) faded by the vertex alpha.
in vec4 tint;
in vec2 uv;
in vec4 screen;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 wave = texture(Texture0, uv);
    color = vec4(wave.rgb, wave.a * tint.a);
}
