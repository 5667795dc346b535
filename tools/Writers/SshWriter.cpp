/*
 * Builds a shader file from sections whose chunks are stored already serialised. The typed Add
 * calls encode their lists with the static chunk functions and pass the bytes to AddChunk under
 * ids 0, 1 and 2. Chunks go into the section begun last, so BeginSection must come before the
 * chunks meant for it. GetBytes puts the signature in front and joins the sections in order,
 * leaving the writer unchanged.
 */
#include "Writers/SshWriter.h"

#include <bit>

namespace GAME {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutFloat(std::vector<uint8_t>& out, float value) { Put32(out, std::bit_cast<uint32_t>(value)); }

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    Put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

void SshWriter::BeginSection(const std::string& generation, int64_t length)
{
    sections.push_back(Section{generation, length, {}});
}

void SshWriter::AddParameters(const std::vector<SshParameter>& parameters)
{
    AddChunk(0, ParameterChunk(parameters));
}

void SshWriter::AddConstants(const std::vector<SshConstant>& constants) { AddChunk(1, ConstantChunk(constants)); }

void SshWriter::AddStyles(const std::vector<SshStyle>& styles) { AddChunk(2, StyleChunk(styles)); }

void SshWriter::AddChunk(uint32_t id, const std::vector<uint8_t>& contents, int64_t length)
{
    // A chunk added before any section opens one with an empty generation name, so that back()
    // below has an element.
    if (sections.empty())
        BeginSection("");
    std::vector<uint8_t>& out = sections.back().chunks;
    Put32(out, id);
    // An override changes only the number written. Ten bytes stated as 4 are still all appended,
    // so a reader that trusts the length takes the fifth byte as the start of the next chunk.
    Put32(out, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(contents.size()));
    out.insert(out.end(), contents.begin(), contents.end());
}

std::vector<uint8_t> SshWriter::GetBytes() const
{
    std::vector<uint8_t> out = {'S', 'S', 'H', 4};
    for (const Section& section : sections)
    {
        PutString(out, section.generation);
        // The true length includes the chunk headers: one chunk of 10 bytes makes a section of 18.
        Put32(out, section.length >= 0 ? static_cast<uint32_t>(section.length)
                                       : static_cast<uint32_t>(section.chunks.size()));
        out.insert(out.end(), section.chunks.begin(), section.chunks.end());
    }
    return out;
}

std::vector<uint8_t> SshWriter::ParameterChunk(const std::vector<SshParameter>& parameters)
{
    std::vector<uint8_t> out;
    Put32(out, static_cast<uint32_t>(parameters.size()));
    for (const SshParameter& parameter : parameters)
    {
        PutString(out, parameter.name);
        Put32(out, parameter.type);
        Put32(out, parameter.elementCount);
        // Two zero words stand between the element count and the default flag, with no field in
        // SshParameter to set them.
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, parameter.hasDefault);
        Put32(out, parameter.defaultIndex);
    }
    return out;
}

std::vector<uint8_t> SshWriter::ConstantChunk(const std::vector<SshConstant>& constants)
{
    std::vector<uint8_t> out;
    Put32(out, static_cast<uint32_t>(constants.size()));
    for (const SshConstant& constant : constants)
    {
        Put32(out, constant.type);
        // The type alone selects which fields are written; the others are ignored even when
        // filled. A type without a case, such as SshFloat4x4, leaves just its type word.
        switch (constant.type)
        {
        case SshInt:
        case SshBool: Put32(out, constant.integer); break;
        case SshText:
        case SshDeviceTexture:
        case SshTexture: PutString(out, constant.text); break;
        case SshFloat2:
        case SshFloat3:
        case SshFloat:
        case SshFloat4:
        case 12:
        case 13:
            // No count precedes the floats and none is checked against the type, so the caller
            // must give as many as the type needs.
            for (float value : constant.floats)
                PutFloat(out, value);
            break;
        case SshVertexProgram:
        case SshPixelProgram:
            Put32(out, static_cast<uint32_t>(constant.bindings.size()));
            for (const SshBinding& binding : constant.bindings)
            {
                Put32(out, binding.firstRegister);
                Put32(out, binding.registerLimit);
                Put32(out, binding.fromConstant);
                Put32(out, binding.index);
            }
            // The program goes out by length, so zero bytes within it survive.
            PutString(out, constant.code);
            break;
        default: break;
        }
    }
    return out;
}

std::vector<uint8_t> SshWriter::StyleChunk(const std::vector<SshStyle>& styles)
{
    std::vector<uint8_t> out;
    Put32(out, static_cast<uint32_t>(styles.size()));
    for (const SshStyle& style : styles)
    {
        PutString(out, style.name);
        Put32(out, style.sortOrder);
        Put32(out, style.passCount);
        // The states form one flat list with its own count, and nothing ties that count to the
        // pass count above.
        Put32(out, static_cast<uint32_t>(style.states.size()));
        for (const SshState& state : style.states)
        {
            Put32(out, state.kind);
            Put32(out, state.stage);
            Put32(out, state.fromConstant);
            Put32(out, state.index);
        }
    }
    return out;
}

} // namespace GAME
