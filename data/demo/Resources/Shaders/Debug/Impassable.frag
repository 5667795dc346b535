#version 330 core
// The vertex colour, blended over the frame.
in vec4 vertexColor;
out vec4 color;
void main()
{
    color = vertexColor;
}
