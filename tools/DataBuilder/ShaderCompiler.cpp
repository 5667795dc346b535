/*
 * Translates a shader description into parameter, constant and style tables in a single pass, then
 * writes those tables through SshWriter. The statements refer to each other by name, while the
 * tables use positions, so two maps turn names into indices as declarations are met. This is why a
 * parameter or program has to be declared before a bind or state uses it, and a style before its
 * states. Program texts, default values and literal state numbers share one constant list.
 */
#include "DataBuilder/ShaderCompiler.h"

#include <map>

#include "DataBuilder/SourceText.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

// Compile checks that a word is in this map before calling at(), so an unlisted type ends in the
// "not understood" error rather than an exception.
const std::map<std::string, uint32_t> kParameterTypes = {
    {"int", SshInt},       {"bool", SshBool},         {"float", SshFloat},
    {"float2", SshFloat2}, {"float3", SshFloat3},     {"float4", SshFloat4},
    {"float4x3", SshFloat4x3}, {"float4x4", SshFloat4x4}, {"texture", SshTexture},
    {"deviceTexture", SshDeviceTexture},
};

// The first word after "state" is looked up here. "texture" is also a parameter type, but the two
// maps are searched by different statements and do not clash.
const std::map<std::string, uint32_t> kStateKinds = {
    {"texture", GraphicsShader2::StateTexture},
    {"vertexProgram", GraphicsShader2::StateVertexProgram},
    {"pixelProgram", GraphicsShader2::StatePixelProgram},
    {"sourceBlend", GraphicsShader2::StateSourceBlend},
    {"destBlend", GraphicsShader2::StateDestBlend},
    {"depthTest", GraphicsShader2::StateDepthTest},
    {"alphaTest", GraphicsShader2::StateAlphaTest},
    {"alphaReference", GraphicsShader2::StateAlphaReference},
    {"colorWrite", GraphicsShader2::StateColorWrite},
    {"depthWrite", GraphicsShader2::StateDepthWrite},
    {"minFilter", GraphicsShader2::StateMinFilter},
    {"magFilter", GraphicsShader2::StateMagFilter},
    {"addressU", GraphicsShader2::StateAddressU},
    {"addressV", GraphicsShader2::StateAddressV},
    {"mipFilter", GraphicsShader2::StateMipFilter},
    {"cullMode", GraphicsShader2::StateCullMode},
    {"alphaWrite", GraphicsShader2::StateAlphaWrite},
    {"fog", GraphicsShader2::StateFog},
    {"depthBias", GraphicsShader2::StateDepthBias},
    {"fogColor", GraphicsShader2::StateFogColor},
    {"blendOperation", GraphicsShader2::StateBlendOperation},
};

} // namespace

// Stops at the first bad line with its number in `error`. `sshFile` is assigned only at the very
// end, so a failed call leaves it as it was.
bool ShaderCompiler::Compile(const std::string& name, const std::string& text, const ReadProgram& readProgram,
                             std::vector<uint8_t>& sshFile, std::string& error)
{
    // These lists only grow while parsing. An index handed out earlier would point at the wrong
    // entry if something were removed or reordered.
    std::vector<SshParameter> parameters;
    std::vector<SshConstant> constants;
    std::vector<SshStyle> styles;
    std::map<std::string, uint32_t> parameterIndex;
    std::map<std::string, uint32_t> programIndex; // constant index of each program
    for (const SourceLine& line : SourceText::SplitLines(text))
    {
        const std::vector<std::string>& w = line.words;
        const std::string where = name + ":" + std::to_string(line.number) + ": ";
        int64_t a = 0;
        int64_t b = 0;
        // Each branch tests the full shape of its statement, and a mismatch falls through to the
        // last else. The ToInt calls inside the later conditions also fill `a` and `b` for the
        // branch body.
        if (w[0] == "parameter" && w.size() >= 3 && w.size() <= 5 && kParameterTypes.count(w[2]) != 0)
        {
            const uint32_t type = kParameterTypes.at(w[2]);
            int64_t count = 1;
            int64_t fallback = 0;
            // "default N" gives an int or bool parameter the value it has until set.
            const bool hasDefault = w.size() == 5;
            const bool countGiven = w.size() == 4;
            // With three words neither flag is set, so the count stays 1. Four words mean a count
            // from 1 to 256, five mean a default, and the two cannot be combined.
            if ((countGiven && (!SourceText::ToInt(w[3], count) || count < 1 || count > 256)) ||
                (hasDefault && (w[3] != "default" || (type != SshInt && type != SshBool) ||
                                !SourceText::ToInt(w[4], fallback) || fallback < INT32_MIN || fallback > INT32_MAX)) ||
                parameterIndex.count(w[1]) != 0)
            {
                error = where + "parameter \"" + w[1] + "\" given twice, or with a bad count or default";
                return false;
            }
            SshParameter parameter{w[1], type, static_cast<uint32_t>(count), 0, 0};
            if (hasDefault)
            {
                parameter.hasDefault = 1;
                // The index is taken before the push, so with two constants already stored the
                // default becomes number 2.
                parameter.defaultIndex = static_cast<uint32_t>(constants.size());
                SshConstant value;
                value.type = type;
                // Going through int32_t keeps the bit pattern of a negative default: -1 is stored
                // as 0xFFFFFFFF.
                value.integer = static_cast<uint32_t>(static_cast<int32_t>(fallback));
                constants.push_back(value);
            }
            parameterIndex[w[1]] = static_cast<uint32_t>(parameters.size());
            parameters.push_back(parameter);
        }
        else if (w[0] == "program" && w.size() == 4 && (w[2] == "vertex" || w[2] == "pixel"))
        {
            SshConstant program;
            program.type = w[2] == "vertex" ? SshVertexProgram : SshPixelProgram;
            // The name is checked first, so the file of a repeated program is not read. A
            // successful read leaves its text in program.code.
            if (programIndex.count(w[1]) != 0 || !readProgram(w[3], program.code))
            {
                error = where + "program \"" + w[1] + "\" given twice, or its file \"" + w[3] + "\" unreadable";
                return false;
            }
            programIndex[w[1]] = static_cast<uint32_t>(constants.size());
            constants.push_back(program);
        }
        else if (w[0] == "bind" && w.size() == 5 && programIndex.count(w[1]) != 0 &&
                 parameterIndex.count(w[4]) != 0 && SourceText::ToInt(w[2], a) && SourceText::ToInt(w[3], b) &&
                 a >= 0 && b >= 1 && a + b <= 256)
        {
            // The binding is kept inside the program's own constant. "bind P 4 2 M" covers
            // registers 4 and 5 of P, and the limit on a + b makes 255 the last register that can
            // be bound.
            constants[programIndex[w[1]]].bindings.push_back(
                SshBinding{static_cast<uint32_t>(a), static_cast<uint32_t>(b), 0, parameterIndex[w[4]]});
        }
        else if (w[0] == "style" && (w.size() == 2 || (w.size() == 3 && SourceText::ToInt(w[2], a) && a >= 0)))
        {
            // The sort value is 0 when left out. The state list starts empty and is filled by the
            // state lines that follow, up to the next style.
            styles.push_back(SshStyle{w[1], w.size() == 3 ? static_cast<uint32_t>(a) : 0u, 1, {}});
        }
        else if (w[0] == "state" && w.size() == 5 && !styles.empty() && kStateKinds.count(w[1]) != 0 &&
                 SourceText::ToInt(w[2], a) && a >= 0 && a < 8)
        {
            // `index` has two meanings: with fromConstant 0 it points into the parameters, with 1
            // into the constants. Both the program and the int form below must therefore set the
            // flag.
            SshState state{kStateKinds.at(w[1]), static_cast<uint32_t>(a), 0, 0};
            if (w[3] == "parameter" && parameterIndex.count(w[4]) != 0)
            {
                state.index = parameterIndex[w[4]];
            }
            else if (w[3] == "program" && programIndex.count(w[4]) != 0)
            {
                state.fromConstant = 1;
                state.index = programIndex[w[4]];
            }
            else if (w[3] == "int" && SourceText::ToInt(w[4], b) && b >= INT32_MIN && b <= INT32_MAX)
            {
                state.fromConstant = 1;
                // Each literal gets a constant of its own, even when the same number was stored
                // before.
                state.index = static_cast<uint32_t>(constants.size());
                SshConstant value;
                value.type = SshInt;
                value.integer = static_cast<uint32_t>(static_cast<int32_t>(b));
                constants.push_back(value);
            }
            else
            {
                error = where + "a state takes a known parameter, a known program or an int";
                return false;
            }
            styles.back().states.push_back(state);
        }
        else
        {
            error = where + "\"" + w[0] + "\" not understood, or names something not declared before";
            return false;
        }
    }
    if (styles.empty())
    {
        error = name + ": a shader needs a style";
        return false;
    }
    SshWriter writer;
    // The indices count from the start of the parameter and constant lists, so each section
    // receives both lists whole along with the styles.
    for (int generation = 0; generation < RenderGenerationCount; ++generation)
    {
        writer.BeginSection(RenderDevice::GetNameForGeneration(static_cast<RenderGenerationId>(generation)));
        writer.AddParameters(parameters);
        writer.AddConstants(constants);
        writer.AddStyles(styles);
    }
    sshFile = writer.GetBytes();
    return true;
}

} // namespace GAME
