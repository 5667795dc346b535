#version 330 core
// The bright parts of the frame: what lies above the threshold (register 10
// holds 1 - threshold in rgb and 0.5 / threshold in w), scaled back up, its
// saturation (register 11, x) applied.
in vec2 vertexTexCoord;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec3 mean = vec3(0.0);
    for (int i = 0; i < 8; ++i)
        mean += texture(Texture0, vertexTexCoord + PixelRegisters[i].xy).rgb;
    mean /= 8.0;
    vec4 extract = PixelRegisters[10];
    vec3 hot = max(mean - (vec3(1.0) - extract.rgb), vec3(0.0)) * extract.w * 2.0;
    float grey = dot(hot, vec3(0.299, 0.587, 0.114));
    color = vec4(mix(vec3(grey), hot, PixelRegisters[11].x), 1.0);
}
