#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BinaryReader;
class BinaryWriter;

// A material of a model as a modelling tool describes it: the shader file and
// its parameters, each with a typed value.
class SceneModelMaterial
{
public:
    // A parameter's type decides which value it carries: 0 an integer, 1 a
    // bool, 2 and 7 a text, and floats in these counts: 3 twelve, 4 sixteen,
    // 8 two, 9 and 12 three, 10 one, 11 and 13 four. 5, 6 and any other type
    // carry nothing.
    struct ShaderParam
    {
        std::string name;
        int32_t type = 0;
        int32_t intValue = 0;
        bool boolValue = false;
        std::string stringValue;
        float floats[16] = {};
    };

    // The number of floats a parameter of that type carries.
    static unsigned GetFloatCount(int32_t type);

    void SetShaderName(const std::string& value) { shaderName = value; }
    const std::string& GetShaderName() const { return shaderName; }
    unsigned GetNumParameters() const { return static_cast<unsigned>(parameters.size()); }
    // New parameters are empty (no name, an integer 0).
    void SetNumParameters(unsigned count) { parameters.resize(count); }
    // Null when out of range.
    ShaderParam* GetParameter(unsigned index);
    const ShaderParam* GetParameter(unsigned index) const;

    // Types 12 and 13 read back as 9 and 11, the same values. False, leaving
    // the material as it was, when anything runs past the data.
    bool Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    std::string shaderName;
    std::vector<ShaderParam> parameters;
};

} // namespace GAME
