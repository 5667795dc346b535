#version 330 core
// Places a mesh vertex and hands the pixel stage its scene-space position
// and normal, its texture coordinate and its place in the current light's
// shadow map. Registers: 0-3 objectToScreenMatrix, 4-7 objectToWorldMatrix,
// 8-11 worldToShadowMatrix (rows).
in vec3 Position;
in vec3 Normal;
in vec2 TexCoord0;
uniform vec4 VertexRegisters[256];
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 uv;
out vec4 shadowPosition;
void main()
{
    mat4 toScreen = mat4(VertexRegisters[0], VertexRegisters[1], VertexRegisters[2], VertexRegisters[3]);
    mat4 toWorld = mat4(VertexRegisters[4], VertexRegisters[5], VertexRegisters[6], VertexRegisters[7]);
    mat4 toShadow = mat4(VertexRegisters[8], VertexRegisters[9], VertexRegisters[10], VertexRegisters[11]);
    vec4 p = vec4(Position, 1.0);
    gl_Position = p * toScreen;
    vec4 w = p * toWorld;
    worldPosition = w.xyz;
    worldNormal = (vec4(Normal, 0.0) * toWorld).xyz;
    uv = TexCoord0;
    shadowPosition = w * toShadow;
}
