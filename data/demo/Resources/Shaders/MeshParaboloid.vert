#version 330 core
// A point light's shadow map: objectToScreenMatrix (registers 0-3) takes the
// vertex into the light's frame, whose y axis points up; the hemisphere
// below the light is folded onto the map by a paraboloid, and the depth is
// the distance over the light's reach (register 12).
in vec3 Position;
uniform vec4 VertexRegisters[256];
out float lightDistance;
void main()
{
    mat4 toLight = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    vec3 p = (vec4(Position, 1.0) * toLight).xyz;
    float len = max(length(p), 0.0001);
    vec3 n = p / len;
    lightDistance = len / max(VertexRegisters[12].x, 0.0001);
    gl_Position = vec4(n.x / (1.0 - n.y), n.z / (1.0 - n.y), lightDistance, 1.0);
}
