#version 330 core
// The dissolving body's pass: what the cloud has eaten is not drawn.
// Pixel registers: 0 diffuseColor (half strength), 1 lightColor,
// 2 lightDirection (toward the light), 3 lightPosition, 4 lightMaxDistance,
// 5 skyAmbientColor, 6 groundAmbientColor, 7 fogColor, 8 depthFogParams,
// 9 heightFogParams, 10 cameraOrigin, 11 shadowBluriness, 12 alphaMaskFactor,
// 13 transparencyValue (its z the opacity), 14 lightShadowIntensity.
// Stage 0 is the base texture, stage 1 the shadow map.
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec4 shadowPosition;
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
uniform sampler2D Texture0;
uniform sampler2D Texture1;
out vec4 color;
vec4 Base()
{
    vec4 texel = texture(Texture0, uv);
    return vec4(texel.rgb * PixelRegisters[0].rgb * 2.0, texel.a * PixelRegisters[13].z);
}
vec3 Ambient(vec3 n)
{
    return mix(PixelRegisters[6].rgb, PixelRegisters[5].rgb, n.y * 0.5 + 0.5);
}
// 1 lit, 0 in shadow. A light without a map (bluriness 1) is unshadowed.
float SunShadow()
{
    if (PixelRegisters[11].x >= 1.0)
        return 1.0;
    vec3 s = shadowPosition.xyz / shadowPosition.w;
    // Outside the map nothing was drawn: unshadowed.
    vec2 at = s.xy;
    if (any(lessThan(at, vec2(0.0))) || any(greaterThan(at, vec2(1.0))))
        return 1.0;
    float stored = texture(Texture1, at).r;
    // Cleared white (1) where nothing casts: unshadowed.
    if (stored >= 0.9999)
        return 1.0;
    // The map's depth is 0 to 1 from the light, as the device keeps it.
    return s.z - 0.004 > stored ? 0.0 : 1.0;
}
float PointShadow()
{
    if (PixelRegisters[11].x >= 1.0)
        return 1.0;
    vec3 p = shadowPosition.xyz;
    float len = max(length(p), 0.0001);
    vec3 n = p / len;
    if (n.y > -0.05)
        return 1.0;
    vec2 at = vec2(n.x / (1.0 - n.y), n.z / (1.0 - n.y)) * 0.5 + 0.5;
    float stored = texture(Texture1, at).r;
    if (stored >= 0.9999)
        return 1.0;
    return len / max(PixelRegisters[4].x, 0.0001) - 0.01 > stored ? 0.0 : 1.0;
}
vec3 Sun(vec3 n)
{
    return PixelRegisters[1].rgb * max(dot(n, normalize(PixelRegisters[2].xyz)), 0.0) * SunShadow();
}
vec3 Point(vec3 n, bool shadowed)
{
    vec3 d = PixelRegisters[3].xyz - worldPosition;
    float dist = max(length(d), 0.0001);
    float reach = clamp(1.0 - dist / max(PixelRegisters[4].x, 0.0001), 0.0, 1.0);
    float lit = shadowed ? PointShadow() : 1.0;
    return PixelRegisters[1].rgb * max(dot(n, d / dist), 0.0) * reach * lit;
}
// The first light, a point light casting shadows or specular light, with the ambient term.
void main()
{
    float edge = DissolveEdge();
    vec3 n = normalize(worldNormal);
    vec4 base = Base();
    color = vec4(base.rgb * (Ambient(n) + Point(n, true)), base.a);
    color.rgb += PixelRegisters[16].rgb * edge;
}
