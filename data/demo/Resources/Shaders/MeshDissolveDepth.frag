#version 330 core
// The dissolving body's pass: what the cloud has eaten is not drawn.
// Depth only (shadow maps, depth pre-passes): the depth also goes to colour,
// which generations without depth textures sample.
in vec2 uv;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture2;
// Register 15 (x): how far the dissolve has gone, 0 to 1; register 16: the
// colour of its edge; stage 2 the cloud whose values below the first are
// gone. Returns how near the edge the pixel lies (1 on it, 0 well inside,
// and 0 everywhere before the dissolve starts).
float DissolveEdge()
{
    float left = texture(Texture2, uv).r - PixelRegisters[15].x;
    if (left < 0.0)
        discard;
    return (1.0 - smoothstep(0.0, 0.1, left)) * step(0.0001, PixelRegisters[15].x);
}
out vec4 color;
void main()
{
    float edge = DissolveEdge();
    color = vec4(gl_FragCoord.z);
}
