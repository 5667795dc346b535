#version 330 core
// The distance to a point light, over its reach, into every channel.
in float lightDistance;
out vec4 color;
void main()
{
    color = vec4(lightDistance);
}
