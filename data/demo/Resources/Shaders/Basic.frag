#version 330 core
// The texture of stage 0, shaded by the vertex lighting and tinted by the
// diffuse colour of pixel register 0 (half strength, so doubled here).
in vec2 uv;
in float lighting;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 texel = texture(Texture0, uv);
    color = vec4(texel.rgb * lighting * PixelRegisters[0].rgb * 2.0, texel.a);
}
