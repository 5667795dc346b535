#version 330 core
// A ground layer: its texture (stage 0) under the sky, ground and sun light,
// blended over the layers below by its opacity (stage 1; the run-time form
// keeps it in the fourth channel): reflections draw the layers from the
// bottom up. Pixel registers: 1 lightColor,
// 2 lightDirection (toward the light), 5 skyAmbientColor, 6 groundAmbientColor.
in vec3 groundNormal;
in vec2 groundUv;
in vec2 opacityUv;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
uniform sampler2D Texture1;
out vec4 color;
void main()
{
    vec3 n = normalize(groundNormal);
    vec3 ambient = mix(PixelRegisters[6].rgb, PixelRegisters[5].rgb, n.y * 0.5 + 0.5);
    vec3 sun = PixelRegisters[1].rgb * max(dot(n, normalize(PixelRegisters[2].xyz)), 0.0);
    vec3 light = max(ambient + sun, vec3(0.35));
    float opacity = texture(Texture1, opacityUv).a;
    color = vec4(texture(Texture0, groundUv).rgb * light, opacity);
}
