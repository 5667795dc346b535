#version 330 core
// Depth only (shadow maps, depth pre-passes): the depth also goes to colour,
// which generations without depth textures sample.
out vec4 color;
void main()
{
    color = vec4(gl_FragCoord.z);
}
