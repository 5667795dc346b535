#version 330 core
// One direction of the separable blur: eight taps, offsets in registers 0 to
// 7, weights in registers 8 (taps 0 to 3) and 9 (taps 4 to 7).
in vec2 vertexTexCoord;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i)
    {
        sum += texture(Texture0, vertexTexCoord + PixelRegisters[i].xy) * PixelRegisters[8][i];
        sum += texture(Texture0, vertexTexCoord + PixelRegisters[4 + i].xy) * PixelRegisters[9][i];
    }
    color = sum;
}
