#version 330 core
// The picture's coverage: the mean alpha of eight taps around the texel.
in vec2 vertexTexCoord;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    float alpha = 0.0;
    for (int i = 0; i < 8; ++i)
        alpha += texture(Texture0, vertexTexCoord + PixelRegisters[i].xy).a;
    color = vec4(alpha / 8.0);
}
