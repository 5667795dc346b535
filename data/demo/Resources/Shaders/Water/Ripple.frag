#version 330 core
// A ripple: a soft bright ring at four fifths of the quad's half size,
// faded by the ripple's age (the vertex alpha), added to what lies beneath.
in vec4 tint;
in vec2 uv;
in vec4 screen;
out vec4 color;
void main()
{
    float d = length(uv * 2.0 - 1.0);
    float ring = 1.0 - clamp(abs(d - 0.8) * 6.0, 0.0, 1.0);
    color = vec4(vec3(0.6 * ring * tint.a), 1.0);
}
