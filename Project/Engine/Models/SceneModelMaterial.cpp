/*
 * Reads and writes a material as a shader name followed by a counted list of typed parameters, and
 * answers index lookups on that list. The type number stored before each value decides how many
 * bytes follow, so Read and Write switch over the same types and both ask GetFloatCount for the
 * float part. Read fills a separate material and moves it into place at the end, which keeps the
 * old one intact when it fails part way.
 */
#include "Engine/Models/SceneModelMaterial.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

// A parameter is at least its name's length word and its type.
constexpr uint32_t kLeastParameterBytes = 8;

// Stricter than the node headers, which ignore the result of ReadString: here a string that cannot
// be read ends the whole Read.
bool ReadText(BinaryReader& reader, std::string& value)
{
    return reader.ReadString(value) && reader.IsValid();
}

} // namespace

unsigned SceneModelMaterial::GetFloatCount(int32_t type)
{
    switch (type)
    {
    case 3: return 12;
    case 4: return 16;
    case 8: return 2;
    case 9:
    case 12: return 3;
    case 10: return 1;
    case 11:
    case 13: return 4;
    default: return 0;
    }
}

SceneModelMaterial::ShaderParam* SceneModelMaterial::GetParameter(unsigned index)
{
    return index < parameters.size() ? &parameters[index] : nullptr;
}

const SceneModelMaterial::ShaderParam* SceneModelMaterial::GetParameter(unsigned index) const
{
    return index < parameters.size() ? &parameters[index] : nullptr;
}

bool SceneModelMaterial::Read(BinaryReader& reader)
{
    SceneModelMaterial parsed;
    if (!ReadText(reader, parsed.shaderName))
        return false;
    const uint32_t count = reader.ReadUInt32();
    // Has to come before the resize, or a corrupt count could allocate far more parameters than
    // the data holds.
    if (!reader.CanReadElements(count, kLeastParameterBytes))
        return false;
    parsed.parameters.resize(count);
    for (ShaderParam& parameter : parsed.parameters)
    {
        if (!ReadText(reader, parameter.name))
            return false;
        parameter.type = reader.ReadInt32();
        switch (parameter.type)
        {
        case 0: parameter.intValue = reader.ReadInt32(); break;
        case 1: parameter.boolValue = reader.ReadBool(); break;
        case 2:
        case 7:
            if (!ReadText(reader, parameter.stringValue))
                return false;
            break;
        default: break;
        }
        // Types 0, 1, 2 and 7 give 0 here, so the switch and this loop never both read a value.
        // The largest count, 16 for type 4, exactly fills floats.
        const unsigned floats = GetFloatCount(parameter.type);
        for (unsigned i = 0; i < floats; ++i)
            parameter.floats[i] = reader.ReadFloat();
        // Same values under the older type numbers.
        if (parameter.type == 12)
            parameter.type = 9;
        else if (parameter.type == 13)
            parameter.type = 11;
        // The number reads above go unchecked one by one; this single test per parameter catches a
        // failure in any of them.
        if (!reader.IsValid())
            return false;
    }
    *this = std::move(parsed);
    return true;
}

void SceneModelMaterial::Write(BinaryWriter& writer) const
{
    writer.WriteString(shaderName);
    writer.WriteUInt32(static_cast<uint32_t>(parameters.size()));
    for (const ShaderParam& parameter : parameters)
    {
        writer.WriteString(parameter.name);
        writer.WriteInt32(parameter.type);
        switch (parameter.type)
        {
        case 0: writer.WriteInt32(parameter.intValue); break;
        case 1: writer.WriteBool(parameter.boolValue); break;
        case 2:
        case 7: writer.WriteString(parameter.stringValue); break;
        default: break;
        }
        const unsigned floats = GetFloatCount(parameter.type);
        for (unsigned i = 0; i < floats; ++i)
            writer.WriteFloat(parameter.floats[i]);
    }
}

} // namespace GAME
