#version 330 core
// The scene's picture (stage 0) where the mask (stage 1) is opaque: the
// scene is opaque, so the mask's alpha alone shapes it.
in vec2 vertexTexCoord;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
out vec4 color;
void main()
{
    color = vec4(texture(Texture0, vertexTexCoord).rgb, texture(Texture1, vertexTexCoord).a);
}
