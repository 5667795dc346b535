#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

class BinaryReader;
class GraphicsEngine;
class GraphicsTexture;
class RenderDevice;
class RenderPixelShader;
class RenderTexture;
class RenderVertexShader;
struct Color;
struct Coords;
struct Mat4;
struct Vec2;
struct Vec3;

// The resource of one ".ssh" shader file: named parameters the drawing code
// sets, constants and GLSL programs read from the file's section for the
// card generation, and styles (one way of drawing each) made of render-state
// entries. Drawing code brackets its draws with Begin and End and calls
// Render before each draw; only states and registers whose values changed
// since the last Render reach the device.
class GraphicsShader2 : public Resource
{
public:
    // Types of values, as numbered in the file.
    enum ValueType
    {
        ValueTypeInt = 0,
        ValueTypeBool = 1,
        ValueTypeText = 2,
        ValueTypeFloat4x3 = 3,
        ValueTypeFloat4x4 = 4,
        ValueTypeVertexProgram = 5,
        ValueTypePixelProgram = 6,
        ValueTypeDeviceTexture = 7,
        ValueTypeFloat2 = 8,
        ValueTypeFloat3 = 9,
        ValueTypeFloat = 10,
        ValueTypeFloat4 = 11,
        ValueTypeOldFloat3 = 12,
        ValueTypeOldFloat4 = 13,
        ValueTypeEmpty = 14,
        ValueTypeTexture = 15,
    };

    // Render-state kinds of style entries.
    enum StateKind
    {
        StateTexture = 0,
        StateVertexProgram = 1,
        StatePixelProgram = 2,
        StateSourceBlend = 3,
        StateDestBlend = 4,
        StateDepthTest = 5,
        StateAlphaTest = 6,
        StateAlphaReference = 7,
        StateColorWrite = 8,
        StateDepthWrite = 9,
        StateMinFilter = 10,
        StateMagFilter = 11,
        StateAddressU = 15,
        StateAddressV = 16,
        StateMipFilter = 17,
        StateCullMode = 18,
        StateAlphaWrite = 19,
        StateFog = 20,
        StateDepthBias = 21,
        StateFogColor = 22,
        StateBlendOperation = 23,
    };

    // Counts of parameters, constants and styles above this fail the load.
    static constexpr uint32_t kMaxEntries = 1000;

    // One upload of a program: registers from `firstRegister`, at most
    // `registerLimit` of them, from a constant or a parameter.
    struct Binding
    {
        uint32_t firstRegister = 0;
        uint32_t registerLimit = 0;
        bool fromConstant = false;
        uint32_t index = 0;
    };

    // A program constant: its device object (null when the device refused the
    // code) and its bindings.
    struct Program
    {
        RenderVertexShader* vertexShader = nullptr;
        RenderPixelShader* pixelShader = nullptr;
        std::vector<Binding> bindings;
        uint32_t codeBytes = 0;
    };

    // A value set: `count` elements of the type, the first `used` of them in
    // use. Register types keep four floats a register.
    struct Value
    {
        int type = ValueTypeInt;
        uint32_t count = 0;
        uint32_t used = 0;
        std::vector<float> floats;
        std::vector<int32_t> integers;
        std::vector<const RenderTexture*> deviceTextures;
        const GraphicsTexture* texture = nullptr;
        std::unique_ptr<Program> program;
    };

    struct Parameter
    {
        Name name;
        std::string nameText;
        uint32_t elementCount = 0;
        Value value;
        // 0 = not set, else the nesting level that set it.
        int level = 0;
        // The render serial when it was last set or cleared.
        int stamp = 0;
        int defaultConstant = -1;
    };

    struct StateEntry
    {
        uint32_t kind = 0;
        uint32_t stage = 0;
        bool fromConstant = false;
        uint32_t index = 0;
    };

    struct Style
    {
        Name name;
        int sortOrder = 0;
        std::vector<StateEntry> entries;
        std::string nameText;
    };

    GraphicsShader2(BaseResourceManager* manager, const std::string& fileName);
    ~GraphicsShader2() override;

    // Queues the textures of the texture constants on the loader.
    void PreLoadDependentResources() override;
    // 0, or 4 for data that is not a shader file with a section for the
    // current card generation.
    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
    unsigned GetSystemMemoryUsage() const override;
    unsigned GetVideoMemoryUsage() const override;

    // Loaded (and then touched).
    bool GetIsReadyToUse() const;

    // -1 when there is no style of that name.
    int FindStyleByName(const Name& name) const;
    // 0 for an index that is not a style.
    int GetSortOrder(unsigned style) const;
    bool HasParameter(const Name& name) const;
    size_t GetStyleCount() const { return styles.size(); }
    // The programs of the loaded section; with `acceptedOnly`, only those
    // whose code the device accepted (a refused program draws nothing).
    unsigned GetProgramCount(bool acceptedOnly) const;

    // Makes the style current and opens a bracket; false when there is no
    // such style.
    bool Begin(unsigned style);
    // Opens a bracket inside the current style.
    void Begin();
    // Applies what changed of the current style before a draw.
    void Render(const char* objectName);
    // Closes a bracket, clearing the parameters set inside it; the outermost
    // also puts the style's states back to their defaults.
    void End();

    // Setters: a parameter the shader does not have is accepted (true); a
    // parameter set at another nesting level, of another type, or an element
    // past its count is refused (false) and nothing changes.
    bool SetInt(const Name& name, unsigned element, int value);
    bool SetFloat(const Name& name, unsigned element, float value);
    bool SetFloat2(const Name& name, unsigned element, float x, float y);
    bool SetFloat2(const Name& name, unsigned element, const Vec2& value);
    bool SetFloat3(const Name& name, unsigned element, float x, float y, float z);
    bool SetFloat3(const Name& name, unsigned element, const Vec3& value);
    // Red, green and blue.
    bool SetFloat3(const Name& name, unsigned element, const Color& value);
    bool SetFloat4(const Name& name, unsigned element, float x, float y, float z, float w);
    // Twelve floats, three rows of four.
    bool SetFloat4x3(const Name& name, unsigned element, const float* values);
    // Rows (x axis, y axis, z axis, origin) of the x, y and z components.
    bool SetFloat4x3(const Name& name, unsigned element, const Coords& value);
    // Sixteen floats, row by row.
    bool SetFloat4x4(const Name& name, unsigned element, const float* values);
    bool SetFloat4x4(const Name& name, unsigned element, const Mat4& value);
    bool SetTexture(const Name& name, unsigned element, const RenderTexture* texture);

    int GetNestingLevel() const { return nestingLevel; }
    // The value a setter gave the parameter inside the open brackets; null
    // when it has no such parameter or it is not set.
    const Value* GetSetValue(const Name& name) const;

private:
    bool ReadSection(BinaryReader& section);
    bool ReadParameters(BinaryReader& chunk);
    bool ReadConstants(BinaryReader& chunk);
    bool ReadConstant(BinaryReader& chunk, Value& value);
    bool ReadProgram(BinaryReader& chunk, Value& value, bool vertex);
    bool ReadStyles(BinaryReader& chunk);
    // Every index the file gave fits the lists it made.
    bool CheckIndices() const;

    // The value an entry or binding reads and whether it changed since the
    // last Render; null when a parameter is neither set nor defaulted.
    const Value* Resolve(bool fromConstant, uint32_t index, bool& changed) const;
    void Apply(const StateEntry& entry, const Value& value);
    void ResetState(const StateEntry& entry);
    void UploadBindings(const StateEntry& entry, const Program& program, bool programSet);

    // The parameter to write, or null with `result` the setter's answer.
    Parameter* PrepareSet(const Name& name, int type, unsigned element, bool& result);
    void FinishSet(Parameter& parameter, unsigned element);
    bool SetFloats(const Name& name, unsigned element, int type, const float* values, int count);

    GraphicsEngine* graphics = nullptr;
    RenderDevice* device = nullptr;

    int nestingLevel = 0;
    bool stylesChanged = true;
    bool vertexProgramSet = true;
    bool pixelProgramSet = true;
    unsigned currentStyle = 0;
    std::vector<Parameter> parameters;
    std::vector<Value> constants;
    std::vector<Style> styles;
    std::unordered_map<Name, size_t> parameterIndex;
    int renderSerial = 0;
};

} // namespace GAME
