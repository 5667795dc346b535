#version 330 core
// The solid ground: its depth, and a clear alpha for the layers to fill from
// the top down (its colour writes are off).
out vec4 color;
void main()
{
    color = vec4(gl_FragCoord.z, gl_FragCoord.z, gl_FragCoord.z, 0.0);
}
