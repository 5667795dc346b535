/*
 * Produces the bytes of a shader file in memory, with one section for the requested generation.
 * Parameters, programs and styles are handed to SshWriter in turn, and the styles are generated
 * from the shared name list, so a name added there also reaches the file.
 */
#include "Support/SceneShaderFile.h"

#include "Writers/SshWriter.h"

namespace GAME {

const std::vector<std::string>& SceneStyleNames()
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::string> names = {
        "ambientLightStyle", "depthOnlyStyle", "depthStyle", "emissiveStyle", "fogStyle", "colorStyle",
        "postRenderStyle", "dLightDiffuseAmbientStyle", "dLightDiffuseStyle", "pLightDiffuseAmbientStyle",
        "pLightDiffuseStyle", "pLightSimpleAmbientStyle", "pLightSimpleStyle", "transparencyMaskStyle", "shadow",
        "pLightShadowStyle", "mask", "reflectionStyle",
    };
    return names;
}

std::vector<uint8_t> WriteSceneShaderFile(const std::string& generation)
{
    SshWriter writer;
    writer.BeginSection(generation);
    // RecordingRenderable looks up several of these by exact name, among them lightColor,
    // shadowTexture and shadowBluriness, so the spelling must agree in both places. It keeps only
    // the first float of alphaMaskFactor, which is declared here as SshFloat4.
    writer.AddParameters({
        {"objectToScreenMatrix", SshFloat4x4, 1, 0, 0},
        {"cameraOrigin", SshFloat3, 1, 0, 0},
        {"cameraDirection", SshFloat3, 1, 0, 0},
        {"time", SshFloat, 1, 0, 0},
        {"fogColor", SshFloat3, 1, 0, 0},
        {"depthFogParams", SshFloat3, 1, 0, 0},
        {"heightFogParams", SshFloat3, 1, 0, 0},
        {"transparencyHeight", SshFloat, 1, 0, 0},
        {"skyAmbientColor", SshFloat3, 1, 0, 0},
        {"groundAmbientColor", SshFloat3, 1, 0, 0},
        {"lightColor", SshFloat3, 1, 0, 0},
        {"lightPosition", SshFloat3, 1, 0, 0},
        {"lightMaxDistance", SshFloat, 1, 0, 0},
        {"lightShadowIntensity", SshFloat, 1, 0, 0},
        {"lightDirection", SshFloat3, 1, 0, 0},
        {"worldToShadowMatrix", SshFloat4x4, 1, 0, 0},
        {"shadowBluriness", SshFloat, 1, 0, 0},
        {"shadowTexture", SshDeviceTexture, 1, 0, 0},
        {"alphaMaskTexture", SshDeviceTexture, 1, 0, 0},
        {"alphaMaskFactor", SshFloat4, 1, 0, 0},
        {"screenTexture", SshDeviceTexture, 1, 0, 0},
        {"screenTextureScale", SshFloat2, 1, 0, 0},
        {"depthLookupTexture", SshDeviceTexture, 1, 0, 0},
    });
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, "scene vertex"},
        {SshPixelProgram, 0, {}, "", {}, "scene pixel"},
    });
    std::vector<SshStyle> styles;
    // Each style gets the same description apart from its name, so a test can tell styles apart by
    // name but not by content.
    for (const std::string& name : SceneStyleNames())
        styles.push_back({name, 0, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}}});
    writer.AddStyles(styles);
    return writer.GetBytes();
}

} // namespace GAME
