#version 330 core
// Particles: four vertices share a particle's centre; the corner, spin and
// size open them into a quad facing the camera. Registers 0 to 3 hold the
// rows of the object-to-screen matrix.
in vec3 Position;
in vec2 TexCoord0;
in vec4 TexCoord1;
in vec4 TexCoord2;
in vec4 Color;
uniform vec4 VertexRegisters[256];
out vec2 uv;
out vec4 tint;
void main()
{
    mat4 rows = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    vec4 centre = vec4(Position, 1.0) * rows;
    // The lengths of the first two rows' axes are the projection's scales:
    // a world-sized offset in clip space, whatever the distance.
    vec2 scale = vec2(length(VertexRegisters[0].xyz), length(VertexRegisters[1].xyz));
    vec2 corner = TexCoord0 * 2.0 - 1.0;
    float angle = TexCoord2.x;
    vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle), corner.x * sin(angle) + corner.y * cos(angle));
    centre.xy += turned * TexCoord2.y * scale;
    gl_Position = centre;
    uv = vec2(TexCoord0.x, 1.0 - TexCoord0.y);
    tint = Color;
}
