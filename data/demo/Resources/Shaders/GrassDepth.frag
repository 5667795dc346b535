#version 330 core
// A blade's depth where its texture (stage 0) is solid.
in vec3 bladeNormal;
in vec2 uv;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    if (texture(Texture0, uv).a < 0.5)
        discard;
    color = vec4(gl_FragCoord.z);
}
