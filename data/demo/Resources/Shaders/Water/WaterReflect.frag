#version 330 core
// Water with the world mirrored in it: the plain water of Water.frag, and
// over it the reflection (stage 0) as far as something bright was drawn
// into it (the empty sky stays black and reflects nothing), weighted by the
// reflectivity. The reflection was drawn by a
// camera mirrored in the surface with its up axis turned over, so a surface
// pixel finds its mirror image at its own screen place turned upside down.
// Pixel registers: 0 waterColor, 1 depthParams, 2 surfaceParams
// (smoothness, specularity, reflectivity), 3 textureScale, 4 textureOffset.
in vec4 tint;
in vec2 uv;
in vec4 screen;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
uniform sampler2D Texture1;
out vec4 color;
void main()
{
    float depth = tint.g * 255.0 + tint.b;
    vec4 d = PixelRegisters[1];
    float t = clamp((depth - d.x) / max(d.y - d.x, 1.0), 0.0, 1.0);
    float opacity = mix(d.z, d.w, t) * tint.a;
    vec3 sky = texture(Texture1, uv * PixelRegisters[3].xy + PixelRegisters[4].xy).rgb;
    vec3 water = mix(PixelRegisters[0].rgb, sky, 0.25);
    vec2 place = screen.xy / screen.w;
    vec4 mirrored = texture(Texture0, place * 0.5 + 0.5);
    float bright = max(mirrored.r, max(mirrored.g, mirrored.b));
    float weight = clamp(PixelRegisters[2].z, 0.0, 1.0) * 0.8 * clamp(bright * 3.0, 0.0, 1.0) * tint.a;
    color = vec4(mix(water, mirrored.rgb, weight), opacity + (1.0 - opacity) * weight);
}
