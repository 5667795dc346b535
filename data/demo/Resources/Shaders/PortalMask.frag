#version 330 core
// Marks a portal: magenta, and its depth for the shadow maps that portals
// close.
out vec4 color;
uniform vec4 PixelRegisters[224];
void main()
{
    color = vec4(1.0, 0.0, 1.0, 1.0) * (1.0 - PixelRegisters[0].x) + vec4(gl_FragCoord.z) * PixelRegisters[0].x;
}
