#version 330 core
// The texture of stage 0, shaded by the vertex lighting.
in vec2 uv;
in float lighting;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 texel = texture(Texture0, uv);
    color = vec4(texel.rgb * lighting, texel.a);
}
