#version 330 core
// Water without its reflection: the water colour over a little of the sky
// map (stage 1), as opaque as the depth says (the minimum depth's opacity to
// the maximum's), faded by the vertex alpha. Pixel registers: 0 waterColor,
// 1 depthParams (minimum depth, maximum depth, opacity at each), 3
// textureScale (xy), 4 textureOffset (xy).
in vec4 tint;
in vec2 uv;
in vec4 screen;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture1;
out vec4 color;
void main()
{
    float depth = tint.g * 255.0 + tint.b;
    vec4 d = PixelRegisters[1];
    float t = clamp((depth - d.x) / max(d.y - d.x, 1.0), 0.0, 1.0);
    float opacity = mix(d.z, d.w, t) * tint.a;
    vec3 sky = texture(Texture1, uv * PixelRegisters[3].xy + PixelRegisters[4].xy).rgb;
    color = vec4(mix(PixelRegisters[0].rgb, sky, 0.25), opacity);
}
