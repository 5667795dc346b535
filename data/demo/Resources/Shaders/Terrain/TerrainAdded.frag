#version 330 core
// A further light on a ground layer, added where the layers above left the
// layer uncovered, as the first light's layers are (premultiplied by the
// opacity of stage 1). Pixel registers: 1 lightColor, 2 lightDirection.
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
    vec3 sun = PixelRegisters[1].rgb * max(dot(n, normalize(PixelRegisters[2].xyz)), 0.0);
    float opacity = texture(Texture1, opacityUv).a;
    color = vec4(texture(Texture0, groundUv).rgb * sun * opacity, opacity);
}
