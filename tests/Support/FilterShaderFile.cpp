/*
 * Builds a shader file with up to three filter styles, one for each program text that is given.
 * Parameters, constants and styles refer to each other by index, so the order in which the lists
 * are filled has to match the two enums. The same lists are then written as one section for each
 * render generation.
 */
#include "Support/FilterShaderFile.h"

#include "Engine/Graphics/RenderDevice.h"
#include "Writers/SshWriter.h"

namespace GAME {

namespace {

// Positions in the parameter list below. The eight sample offsets take 0 to 7, which is why the
// first weight is 8.
enum Parameter : uint32_t
{
    kFirstOffset = 0,
    kWeight0 = 8,
    kWeight1 = 9,
    kExtractConst = 10,
    kSaturation = 11,
    kTexture = 12,
    kBlendDstFactor = 13,
};

// Constants 0 to 2 are the programs; then these.
enum Constant : uint32_t
{
    kOne = 3,
    kZeroBlendOrLinearOrClamp = 4,
};

} // namespace

std::vector<uint8_t> MakeFilterShaderFile(const FilterShaderPrograms& programs)
{
    std::vector<SshParameter> parameters;
    for (int i = 0; i < 8; ++i)
        parameters.push_back({"sampleOffset" + std::to_string(i), SshFloat2, 1, 0, 0});
    parameters.push_back({"sampleWeight0", SshFloat4, 1, 0, 0});
    parameters.push_back({"sampleWeight1", SshFloat4, 1, 0, 0});
    parameters.push_back({"extractConst", SshFloat4, 1, 0, 0});
    parameters.push_back({"saturation", SshFloat, 1, 0, 0});
    parameters.push_back({"texture", SshDeviceTexture, 1, 0, 0});
    // Unlike the others this one refers to a constant, number 4, whose value is 0.
    parameters.push_back({"blendDstFactor", SshInt, 1, 1, kZeroBlendOrLinearOrClamp});

    std::vector<SshBinding> bindings;
    // Every program gets parameters 0 to 11 bound, each under its own number; the texture and the
    // blend factor reach the styles through their own entries instead.
    for (uint32_t i = 0; i <= kSaturation; ++i)
        bindings.push_back({i, 1, 0, i});
    const std::string texts[3] = {programs.normal, programs.alphaMask, programs.extractHot};
    const char* const names[3] = {"normal", "alphaMask", "extractHot"};

    std::vector<SshConstant> constants;
    // An empty text still takes its place, filled with "unused", so that the two integers after
    // the programs stay constants 3 and 4.
    for (const std::string& text : texts)
        constants.push_back({SshPixelProgram, 0, {}, "", bindings, text.empty() ? std::string("unused") : text});
    constants.push_back({SshInt, 0, {}, "", {}, ""});
    constants.push_back({SshInt, 1, {}, "", {}, ""});

    std::vector<SshStyle> styles;
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Skipping a style does not shift the others' programs: without alphaMask, extractHot is
        // the second style but still uses constant 2.
        if (texts[i].empty())
            continue;
        // In each entry a third field of 1 goes with a constant's index in the fourth, and 0 with
        // a parameter's.
        styles.push_back({names[i],
                          0,
                          1,
                          {
                              {2, 0, 1, i},
                              {0, 0, 0, kTexture},
                              {3, 0, 1, kOne},
                              {4, 0, 0, kBlendDstFactor},
                              {10, 0, 1, kZeroBlendOrLinearOrClamp},
                              {11, 0, 1, kZeroBlendOrLinearOrClamp},
                              {15, 0, 1, kZeroBlendOrLinearOrClamp},
                              {16, 0, 1, kZeroBlendOrLinearOrClamp},
                          }});
    }

    SshWriter writer;
    for (int id = 0; id < RenderGenerationCount; ++id)
    {
        writer.BeginSection(RenderDevice::GetNameForGeneration(static_cast<RenderGenerationId>(id)));
        writer.AddParameters(parameters);
        writer.AddConstants(constants);
        writer.AddStyles(styles);
    }
    return writer.GetBytes();
}

} // namespace GAME
