#version 330 core
// A blade: the blade texture (stage 0) where its alpha is at least a half,
// under the sky, ground and sun light. Pixel registers: 1 lightColor,
// 2 lightDirection, 5 skyAmbientColor, 6 groundAmbientColor.
in vec3 bladeNormal;
in vec2 uv;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 texel = texture(Texture0, uv);
    if (texel.a < 0.5)
        discard;
    vec3 n = normalize(bladeNormal);
    vec3 ambient = mix(PixelRegisters[6].rgb, PixelRegisters[5].rgb, n.y * 0.5 + 0.5);
    vec3 sun = PixelRegisters[1].rgb * max(dot(n, normalize(PixelRegisters[2].xyz)), 0.0);
    color = vec4(texel.rgb * max(ambient + sun, vec3(0.35)), 1.0);
}
