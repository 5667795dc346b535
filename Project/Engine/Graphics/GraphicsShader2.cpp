/*
 * Loads a shader file into parameters, constants and styles, then feeds the current style to the
 * render device as draws are made. Initialize walks the file's named sections to the one for the
 * current card generation, reads its chunks and lets CheckIndices prove the stored indices, so
 * Resolve can index the lists without checks. At draw time Begin picks a style, the setters store
 * values stamped with the render serial, and Render resolves each state entry and program binding,
 * sending on what counts as changed. End clears the values set at its nesting level, and the
 * outermost End resets the style's states. The lists hold the device programs and loaded textures
 * until Destroy gives them back.
 */
#include "Engine/Graphics/GraphicsShader2.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/ResourceLoader.h"

namespace GAME {

namespace {

// The fourth byte is the number 4, not the character '4', so the four bytes are compared with
// memcmp and not as text.
constexpr uint8_t kSignature[4] = {'S', 'S', 'H', 4};

enum ChunkId : uint32_t
{
    ChunkParameters = 0,
    ChunkConstants = 1,
    ChunkStyles = 2,
};

// Registers one element of a register type fills; 0 for other types.
uint32_t RegistersPerElement(int type)
{
    switch (type)
    {
    case GraphicsShader2::ValueTypeFloat4x3: return 3;
    case GraphicsShader2::ValueTypeFloat4x4: return 4;
    case GraphicsShader2::ValueTypeFloat2:
    case GraphicsShader2::ValueTypeFloat3:
    case GraphicsShader2::ValueTypeFloat:
    case GraphicsShader2::ValueTypeFloat4: return 1;
    default: return 0;
    }
}

// The types the file may name, once the old numbers are mapped.
bool IsKnownType(uint32_t type)
{
    return type <= GraphicsShader2::ValueTypeTexture && type != GraphicsShader2::ValueTypeOldFloat3 &&
           type != GraphicsShader2::ValueTypeOldFloat4;
}

// Has to run before IsKnownType, which refuses the two old numbers. A parameter stored in the file
// as type 12 is kept as ValueTypeFloat3 (9), so SetFloat3 matches it in PrepareSet.
uint32_t MapOldType(uint32_t type)
{
    if (type == GraphicsShader2::ValueTypeOldFloat3)
        return GraphicsShader2::ValueTypeFloat3;
    if (type == GraphicsShader2::ValueTypeOldFloat4)
        return GraphicsShader2::ValueTypeFloat4;
    return type;
}

// Storage for `count` elements of the type, all zero.
void AllocateValue(GraphicsShader2::Value& value, int type, uint32_t count)
{
    value.type = type;
    value.count = count;
    value.used = 0;
    // Four floats go to each register whatever the type uses, so uploads can pass the array
    // straight to the device. Two Float4x3 elements take 2 * 3 * 4 = 24 floats; one Float2 takes
    // 4, the last two staying zero. Types with no registers get an empty array.
    value.floats.assign(static_cast<size_t>(count) * RegistersPerElement(type) * 4, 0.0f);
    const bool integer = type == GraphicsShader2::ValueTypeInt || type == GraphicsShader2::ValueTypeBool;
    value.integers.assign(integer ? count : 0, 0);
    value.deviceTextures.assign(type == GraphicsShader2::ValueTypeDeviceTexture ? count : 0, nullptr);
}

int FirstInt(const GraphicsShader2::Value& value)
{
    if (!value.integers.empty())
        return value.integers[0];
    if (!value.floats.empty())
        return static_cast<int>(value.floats[0]);
    return 0;
}

float FirstFloat(const GraphicsShader2::Value& value)
{
    if (!value.floats.empty())
        return value.floats[0];
    if (!value.integers.empty())
        return static_cast<float>(value.integers[0]);
    return 0.0f;
}

// Picks the kinds for which Apply passes the stage to SetSamplerState, so CheckIndices can bound
// it. The second test relies on the U address, V address and mip filter kinds being numbered in a
// row, 15 to 17.
bool IsSamplerKind(uint32_t kind)
{
    return kind == GraphicsShader2::StateMinFilter || kind == GraphicsShader2::StateMagFilter ||
           (kind >= GraphicsShader2::StateAddressU && kind <= GraphicsShader2::StateMipFilter);
}

} // namespace

// Both pointers may stay null here when the engine or its graphics engine does not exist yet;
// Initialize looks again.
GraphicsShader2::GraphicsShader2(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeShader)
{
    graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

GraphicsShader2::~GraphicsShader2() { Destroy(); }

// Works on the texture constants that ReadConstant filled, so it finds nothing before a successful
// Initialize. A texture with its own loader is queued there, and otherwise this shader's loader
// takes it.
void GraphicsShader2::PreLoadDependentResources()
{
    for (const Value& constant : constants)
    {
        if (constant.type != ValueTypeTexture || constant.texture == nullptr)
            continue;
        ResourceLoader* textureLoader = constant.texture->GetResourceLoader();
        if (textureLoader == nullptr)
            textureLoader = GetResourceLoader();
        if (textureLoader != nullptr)
            textureLoader->EnqueueResource(constant.texture, ResourcePriority::High, true, false);
    }
}

// Returns success for the first section whose name matches and reads no section after it. Every
// failure past the opening Destroy leaves the lists empty, so a half-read shader cannot be drawn.
Resource::InitResult GraphicsShader2::Initialize(const void* data, int size)
{
    // Loads always start empty, whatever an earlier load left.
    Destroy();
    // Destroy empties the lists but leaves these counters and flags alone, so a reload resets them
    // here. Otherwise brackets open before the reload would still count.
    nestingLevel = 0;
    renderSerial = 0;
    currentStyle = 0;
    stylesChanged = vertexProgramSet = pixelProgramSet = true;
    // The engine may have made its graphics engine after this resource.
    if (graphics == nullptr && gEngine != nullptr)
        graphics = gEngine->GetGraphicsEngine();
    if (device == nullptr && graphics != nullptr)
        device = graphics->GetRenderDevice();

    if (data == nullptr || size < 4)
        return InitResultFailed;
    BinaryReader reader(data, static_cast<uint32_t>(size));
    uint8_t signature[4] = {};
    reader.ReadBytes(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        return InitResultFailed;

    const std::string wanted = graphics != nullptr ? graphics->GetGenerationName() : "";
    uint32_t sectionLength = 0;
    while (!reader.IsAtEnd())
    {
        std::string generation;
        if (!reader.ReadString(generation))
            break;
        // A file cut after a name keeps the length read last.
        if (reader.GetRemaining() >= 4)
            sectionLength = reader.ReadUInt32();
        if (generation != wanted)
        {
            // The stored length is what leads to the next section's name. If it runs past the end
            // there is no next name to find, and the load fails below.
            if (!reader.Skip(sectionLength))
                break;
            continue;
        }
        // The sub-reader confines the chunks to this section. A length beyond the file is cut to
        // what remains, and ReadSection then judges whether the chunks fit.
        BinaryReader section = reader.ReadSubReader(std::min(sectionLength, reader.GetRemaining()));
        // The indices are checked after the whole section is read because chunks may come in any
        // order: a parameter can name a default constant from a later chunk.
        if (!ReadSection(section) || !CheckIndices())
        {
            Destroy();
            return InitResultFailed;
        }
        return InitResultSuccess;
    }
    Destroy();
    return InitResultFailed;
}

// Each chunk is an id, a byte length and that many bytes. A chunk id may occur more than once, as
// the readers append to their lists and indices simply run on.
bool GraphicsShader2::ReadSection(BinaryReader& section)
{
    while (!section.IsAtEnd())
    {
        const uint32_t id = section.ReadUInt32();
        const uint32_t length = section.ReadUInt32();
        if (!section.CanRead(length))
            return false;
        // Taking the sub-reader moves the section past the whole chunk, so an unknown id is
        // skipped and bytes a reader leaves over do not shift the next chunk.
        BinaryReader chunk = section.ReadSubReader(length);
        bool read = true;
        switch (id)
        {
        case ChunkParameters: read = ReadParameters(chunk); break;
        case ChunkConstants: read = ReadConstants(chunk); break;
        case ChunkStyles: read = ReadStyles(chunk); break;
        default: break;
        }
        if (!read || !chunk.IsValid())
            return false;
    }
    return section.IsValid();
}

// A parameter's place in the list is what bindings and state entries refer to, so the file's order
// must be kept.
bool GraphicsShader2::ReadParameters(BinaryReader& chunk)
{
    const uint32_t count = chunk.ReadUInt32();
    // Each record takes at least 28 bytes: a count beyond the chunk is a lie.
    if (count > kMaxEntries || !chunk.CanReadElements(count, 28))
        return false;
    parameters.reserve(parameters.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Parameter parameter;
        // An unreadable name leaves the rest of the chunk misread.
        if (!chunk.ReadString(parameter.nameText))
            return false;
        const uint32_t type = MapOldType(chunk.ReadUInt32());
        const uint32_t elementCount = chunk.ReadUInt32();
        // These two numbers are not used, but reading them keeps the following fields in step.
        chunk.ReadUInt32();
        chunk.ReadUInt32();
        const bool hasDefault = chunk.ReadUInt32() != 0;
        const uint32_t defaultIndex = chunk.ReadUInt32();
        if (!chunk.IsValid() || !IsKnownType(type))
            return false;
        // No parameter may hold more than a register array.
        const uint64_t registers = static_cast<uint64_t>(elementCount) * std::max(RegistersPerElement(type), 1u);
        // The product is taken in 64 bits because the count comes from the file: 0x40000000
        // elements of four registers would wrap to 0 in 32 bits and pass. Types without registers
        // count as one each, which also bounds the integer and texture arrays made below.
        if (registers > static_cast<uint64_t>(kRenderVertexRegisterCount))
            return false;
        parameter.name = Name::Create(parameter.nameText.c_str());
        parameter.elementCount = elementCount;
        AllocateValue(parameter.value, static_cast<int>(type), elementCount);
        // Clamping keeps a huge index positive, so CheckIndices refuses it. A plain cast would
        // turn 0xFFFFFFFF into -1, which means there is no default.
        parameter.defaultConstant = hasDefault ? static_cast<int>(std::min<uint32_t>(defaultIndex, INT32_MAX)) : -1;
        // The position is taken before push_back, so it is the index of the new entry. With
        // duplicate names emplace keeps the first, and setters reach that one, while the later
        // entry stays in the list for the file's indices.
        parameterIndex.emplace(parameter.name, parameters.size());
        parameters.push_back(std::move(parameter));
    }
    return true;
}

bool GraphicsShader2::ReadConstants(BinaryReader& chunk)
{
    const uint32_t count = chunk.ReadUInt32();
    // Four bytes is the smallest constant, a type number with no data after it.
    if (count > kMaxEntries || !chunk.CanReadElements(count, 4))
        return false;
    constants.reserve(constants.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The constant joins the list before it is read. If reading fails after a texture was
        // loaded or a device program made, Destroy still finds it there and releases it.
        constants.emplace_back();
        if (!ReadConstant(chunk, constants.back()))
            return false;
    }
    return true;
}

bool GraphicsShader2::ReadConstant(BinaryReader& chunk, Value& value)
{
    uint32_t type = MapOldType(chunk.ReadUInt32());
    // A constant names its texture by file, so both texture types are stored as ValueTypeTexture.
    // ValueTypeDeviceTexture is left to parameters, whose pointers come from SetTexture.
    if (type == ValueTypeDeviceTexture)
        type = ValueTypeTexture;
    if (!chunk.IsValid() || !IsKnownType(type))
        return false;
    // One element is allocated first, so the cases below can write index 0 of the storage their
    // type has.
    AllocateValue(value, static_cast<int>(type), 1);
    value.used = 1;
    switch (type)
    {
    case ValueTypeInt: value.integers[0] = chunk.ReadInt32(); break;
    // Nonzero becomes exactly 1, so a state reading this through FirstInt gets 0 or 1.
    case ValueTypeBool: value.integers[0] = chunk.ReadUInt32() != 0 ? 1 : 0; break;
    // A string that cannot be taken leaves the rest of the chunk misread:
    // the chunk fails.
    case ValueTypeText:
    {
        // The text is not kept; it is read to move the reader on to the next constant.
        std::string text;
        if (!chunk.ReadString(text))
            return false;
        break;
    }
    case ValueTypeFloat2:
    case ValueTypeFloat3:
    case ValueTypeFloat:
    case ValueTypeFloat4:
    {
        // The file stores just the components the type has. A Float3 reads three floats and the
        // fourth of its register stays at the zero AllocateValue gave it.
        const int floats = type == ValueTypeFloat2 ? 2 : type == ValueTypeFloat3 ? 3 : type == ValueTypeFloat ? 1 : 4;
        for (int f = 0; f < floats; ++f)
            value.floats[f] = chunk.ReadFloat();
        break;
    }
    case ValueTypeTexture:
    {
        std::string textureName;
        if (!chunk.ReadString(textureName))
            return false;
        // Each texture loaded here is handed back with UnloadTexture in Destroy. Without a
        // graphics engine the name has still been read, so the reader stays in step and the
        // texture remains null.
        if (graphics != nullptr)
            value.texture = graphics->LoadTexture(textureName);
        break;
    }
    case ValueTypeVertexProgram: return ReadProgram(chunk, value, true);
    case ValueTypePixelProgram: return ReadProgram(chunk, value, false);
    default: break;
    }
    return chunk.IsValid();
}

// Reads the bindings, then the code, and asks the device for one object, vertex or pixel by the
// flag. A device that returns null does not fail the load: the program keeps its bindings and
// GetProgramCount(true) leaves it out.
bool GraphicsShader2::ReadProgram(BinaryReader& chunk, Value& value, bool vertex)
{
    value.program = std::make_unique<Program>();
    Program& program = *value.program;
    const uint32_t bindingCount = chunk.ReadUInt32();
    if (!chunk.CanReadElements(bindingCount, 16))
        return false;
    // The limit depends on the program kind and is held in 64 bits for the sum below: a first
    // register of 0xFFFFFFFF with a limit of 1 would wrap to 0 in 32 bits.
    const uint64_t registerCount = vertex ? kRenderVertexRegisterCount : kRenderPixelRegisterCount;
    program.bindings.reserve(bindingCount);
    for (uint32_t b = 0; b < bindingCount; ++b)
    {
        Binding binding;
        binding.firstRegister = chunk.ReadUInt32();
        binding.registerLimit = chunk.ReadUInt32();
        binding.fromConstant = chunk.ReadUInt32() != 0;
        binding.index = chunk.ReadUInt32();
        // Uploads stay inside the device's register array.
        if (static_cast<uint64_t>(binding.firstRegister) + binding.registerLimit > registerCount)
            return false;
        program.bindings.push_back(binding);
    }
    // The size is bounded by INT32_MAX as well as by the chunk, since the device calls take it as
    // an int.
    const uint32_t codeBytes = chunk.ReadUInt32();
    if (!chunk.CanRead(codeBytes) || codeBytes > static_cast<uint32_t>(INT32_MAX))
        return false;
    // The pointer has to be taken before Skip moves the reader past the code.
    const uint8_t* code = chunk.GetCurrent();
    chunk.Skip(codeBytes);
    program.codeBytes = codeBytes;
    if (device != nullptr)
    {
        if (vertex)
            program.vertexShader = device->CreateVertexShader(code, static_cast<int>(codeBytes));
        else
            program.pixelShader = device->CreatePixelShader(code, static_cast<int>(codeBytes));
    }
    return chunk.IsValid();
}

unsigned GraphicsShader2::GetProgramCount(bool acceptedOnly) const
{
    unsigned count = 0;
    for (const Value& constant : constants)
    {
        if (constant.program == nullptr)
            continue;
        const bool accepted = constant.program->vertexShader != nullptr || constant.program->pixelShader != nullptr;
        if (!acceptedOnly || accepted)
            ++count;
    }
    return count;
}

// Each style is a name, three numbers and a list of entries of four numbers, 16 bytes each. Kinds,
// stages and indices are stored as read here and tested later by CheckIndices.
bool GraphicsShader2::ReadStyles(BinaryReader& chunk)
{
    const uint32_t count = chunk.ReadUInt32();
    if (count > kMaxEntries || !chunk.CanReadElements(count, 16))
        return false;
    styles.reserve(styles.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Style style;
        if (!chunk.ReadString(style.nameText))
            return false;
        style.name = Name::Create(style.nameText.c_str());
        style.sortOrder = chunk.ReadInt32();
        const uint32_t passes = chunk.ReadUInt32();
        const uint32_t stateCount = chunk.ReadUInt32();
        // The entry count is held against the bytes left before resize, so a false count cannot
        // ask for a huge list. Styles with a pass count other than 1 fail the load.
        if (!chunk.IsValid() || passes != 1 || !chunk.CanReadElements(stateCount, 16))
            return false;
        style.entries.resize(stateCount);
        for (StateEntry& entry : style.entries)
        {
            entry.kind = chunk.ReadUInt32();
            entry.stage = chunk.ReadUInt32();
            entry.fromConstant = chunk.ReadUInt32() != 0;
            entry.index = chunk.ReadUInt32();
        }
        styles.push_back(std::move(style));
    }
    return chunk.IsValid();
}

// Resolve, Apply and ResetState rely on this check and do not repeat it. Code that changes the
// lists after loading has to keep the same bounds.
bool GraphicsShader2::CheckIndices() const
{
    auto fits = [this](bool fromConstant, uint32_t index) {
        return index < (fromConstant ? constants.size() : parameters.size());
    };
    for (const Parameter& parameter : parameters)
    {
        if (parameter.defaultConstant >= 0 && static_cast<size_t>(parameter.defaultConstant) >= constants.size())
            return false;
    }
    for (const Value& constant : constants)
    {
        if (constant.program == nullptr)
            continue;
        for (const Binding& binding : constant.program->bindings)
        {
            if (!fits(binding.fromConstant, binding.index))
                return false;
        }
    }
    for (const Style& style : styles)
    {
        for (const StateEntry& entry : style.entries)
        {
            if (!fits(entry.fromConstant, entry.index))
                return false;
            // The stage is tested for textures and sampler kinds alone, because Apply ignores it
            // for the others. Kinds without a case in Apply are accepted and have no effect.
            if (entry.kind == StateTexture && entry.stage >= static_cast<uint32_t>(kRenderTextureStageCount))
                return false;
            if (IsSamplerKind(entry.kind) && entry.stage >= static_cast<uint32_t>(kRenderSamplerCount))
                return false;
        }
    }
    return true;
}

// Can be called repeatedly, since the lists end up empty and a second call finds nothing to
// release. Programs and textures must be released before constants.clear() drops the pointers to
// them. Textures given to SetTexture are not released, as parameters do not own them.
void GraphicsShader2::Destroy()
{
    for (Value& constant : constants)
    {
        if (constant.program != nullptr && device != nullptr)
        {
            if (constant.program->vertexShader != nullptr)
                device->DestroyVertexShader(constant.program->vertexShader);
            if (constant.program->pixelShader != nullptr)
                device->DestroyPixelShader(constant.program->pixelShader);
        }
        if (constant.texture != nullptr && graphics != nullptr)
            graphics->UnloadTexture(constant.texture);
        constant.texture = nullptr;
    }
    styles.clear();
    parameters.clear();
    parameterIndex.clear();
    constants.clear();
}

// An estimate from element counts, not from the capacity the containers reserve. The sum is capped
// at UINT32_MAX so that it does not wrap in the narrower return type.
unsigned GraphicsShader2::GetSystemMemoryUsage() const
{
    size_t bytes = sizeof(*this);
    auto valueBytes = [](const Value& value) {
        size_t total = value.floats.size() * sizeof(float) + value.integers.size() * sizeof(int32_t) +
                       value.deviceTextures.size() * sizeof(RenderTexture*);
        if (value.program != nullptr)
            total += sizeof(Program) + value.program->bindings.size() * sizeof(Binding) + value.program->codeBytes;
        return total;
    };
    for (const Parameter& parameter : parameters)
        bytes += sizeof(Parameter) + parameter.nameText.size() + valueBytes(parameter.value);
    for (const Value& constant : constants)
        bytes += sizeof(Value) + valueBytes(constant);
    for (const Style& style : styles)
        bytes += sizeof(Style) + style.nameText.size() + style.entries.size() * sizeof(StateEntry);
    bytes += parameterIndex.size() * (sizeof(Name) + sizeof(size_t));
    return static_cast<unsigned>(std::min<size_t>(bytes, UINT32_MAX));
}

unsigned GraphicsShader2::GetVideoMemoryUsage() const
{
    // The devices report nothing of their programs: count the code they hold.
    size_t bytes = 0;
    for (const Value& constant : constants)
    {
        if (constant.program != nullptr &&
            (constant.program->vertexShader != nullptr || constant.program->pixelShader != nullptr))
            bytes += constant.program->codeBytes;
    }
    return static_cast<unsigned>(std::min<size_t>(bytes, UINT32_MAX));
}

// Touches the resource on success alone and, unlike the lookups below, does not call
// EnsureAvailable.
bool GraphicsShader2::GetIsReadyToUse() const
{
    if (GetLoadedState() != LoadStateLoaded)
        return false;
    MarkAsTouched();
    return true;
}

// The result can go to Begin or GetSortOrder. With duplicate names the first style wins.
int GraphicsShader2::FindStyleByName(const Name& name) const
{
    EnsureAvailable();
    for (size_t i = 0; i < styles.size(); ++i)
    {
        if (styles[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int GraphicsShader2::GetSortOrder(unsigned style) const
{
    EnsureAvailable();
    return style < styles.size() ? styles[style].sortOrder : 0;
}

bool GraphicsShader2::HasParameter(const Name& name) const
{
    EnsureAvailable();
    return parameterIndex.find(name) != parameterIndex.end();
}

// A level of 0 hides what an earlier bracket wrote, since End leaves the numbers in place. The
// pointer leads into the parameter list, so it does not outlast a reload.
const GraphicsShader2::Value* GraphicsShader2::GetSetValue(const Name& name) const
{
    const auto found = parameterIndex.find(name);
    if (found == parameterIndex.end() || parameters[found->second].level == 0)
        return nullptr;
    return &parameters[found->second].value;
}

bool GraphicsShader2::Begin(unsigned style)
{
    EnsureAvailable();
    // This also refuses the -1 of FindStyleByName, which becomes 4294967295 as unsigned. A refused
    // style opens no bracket, so it must not be matched with an End, which would close the bracket
    // outside it.
    if (style >= styles.size())
        return false;
    currentStyle = style;
    vertexProgramSet = pixelProgramSet = false;
    ++nestingLevel;
    // Makes the next Render apply the style's constants again, since the device may hold another
    // style's states.
    stylesChanged = true;
    return true;
}

// The style and its change flags stay as they are, so the next Render does not reapply constants.
// What the new level adds is that parameters set in it are cleared by its own End.
void GraphicsShader2::Begin() { ++nestingLevel; }

// Sources are tried in order: a constant named directly, then the parameter's set value, then its
// default constant. Indices are used unchecked, as CheckIndices passed them at load.
const GraphicsShader2::Value* GraphicsShader2::Resolve(bool fromConstant, uint32_t index, bool& changed) const
{
    if (fromConstant)
    {
        // Constants do not change after loading, so they are due just once: on the first Render
        // after a load or a Begin with a style.
        changed = stylesChanged;
        return &constants[index];
    }
    const Parameter& parameter = parameters[index];
    if (parameter.level != 0)
    {
        // Setters stamp the current serial and Render raises it when done. A value set at serial 5
        // is sent by the Render running at 5, and at 6 the stamp no longer matches, so it is
        // skipped until set again.
        changed = parameter.stamp == renderSerial;
        return &parameter.value;
    }
    if (parameter.defaultConstant >= 0)
    {
        changed = stylesChanged;
        return &constants[static_cast<size_t>(parameter.defaultConstant)];
    }
    // With no value there is no stamp to go by, so the state is reported as changed and Render
    // puts it to its default each time.
    changed = true;
    return nullptr;
}

void GraphicsShader2::Render(const char* objectName)
{
    // Guards the helpers below as well: Apply, ResetState and UploadBindings use the device
    // without a null test.
    if (styles.empty() || device == nullptr || currentStyle >= styles.size())
        return;
    const Style& style = styles[currentStyle];
    device->SetDebugShaderInfo(GetFileName().c_str(), style.nameText.c_str(), objectName);
    for (const StateEntry& entry : style.entries)
    {
        bool changed = false;
        // Entries run in file order. For a program entry Apply comes first and raises its program
        // flag, which UploadBindings needs in the same turn.
        const Value* value = Resolve(entry.fromConstant, entry.index, changed);
        if (changed)
        {
            if (value != nullptr)
                Apply(entry, *value);
            else
                ResetState(entry);
        }
        // Bindings are visited even when the program itself is unchanged, because a parameter it
        // reads may have been set since the last draw.
        if (value == nullptr || value->program == nullptr)
            continue;
        if (entry.kind == StateVertexProgram && value->type == ValueTypeVertexProgram)
            UploadBindings(entry, *value->program, vertexProgramSet);
        else if (entry.kind == StatePixelProgram && value->type == ValueTypePixelProgram)
            UploadBindings(entry, *value->program, pixelProgramSet);
    }
    // Cleared after the whole loop, since each entry and binding of this draw has to see the same
    // flags and serial.
    stylesChanged = vertexProgramSet = pixelProgramSet = false;
    ++renderSerial;
}

// A newly set program gets each binding that has a value, because the registers may still hold
// another program's numbers. For a program already in place, just the changed bindings are sent.
void GraphicsShader2::UploadBindings(const StateEntry& entry, const Program& program, bool programSet)
{
    for (const Binding& binding : program.bindings)
    {
        bool changed = false;
        const Value* value = Resolve(binding.fromConstant, binding.index, changed);
        if (value == nullptr || (!programSet && !changed))
            continue;
        // Sends the registers of the elements in use, cut to the binding's limit. Two used
        // Float4x3 elements make 6 registers; with a limit of 4 the second element is sent in
        // part. Integers and textures give 0 and are skipped.
        const uint64_t registers =
            std::min<uint64_t>(static_cast<uint64_t>(value->used) * RegistersPerElement(value->type),
                               binding.registerLimit);
        if (registers == 0)
            continue;
        if (entry.kind == StateVertexProgram)
            device->SetVertexShaderConstants(static_cast<int>(binding.firstRegister), value->floats.data(),
                                             static_cast<int>(registers));
        else
            device->SetPixelShaderConstants(static_cast<int>(binding.firstRegister), value->floats.data(),
                                            static_cast<int>(registers));
    }
}

// Turns one resolved value into one device call. Numbers pass through FirstInt or FirstFloat, so a
// state accepts integer or float storage, and a kind without a case does nothing.
void GraphicsShader2::Apply(const StateEntry& entry, const Value& value)
{
    const int stage = static_cast<int>(entry.stage);
    switch (entry.kind)
    {
    case StateTexture:
    {
        // Stays null when the value is no texture or holds none, which then unbinds the stage. For
        // a device texture parameter just element 0 is used.
        const RenderTexture* texture = nullptr;
        if (value.type == ValueTypeDeviceTexture && !value.deviceTextures.empty())
            texture = value.deviceTextures[0];
        else if (value.type == ValueTypeTexture && value.texture != nullptr)
            texture = value.texture->GetTexture();
        device->SetTexture(stage, texture);
        break;
    }
    case StateVertexProgram:
        device->SetVertexShader(value.type == ValueTypeVertexProgram && value.program != nullptr
                                    ? value.program->vertexShader
                                    : nullptr);
        // Tells UploadBindings to send all of this program's bindings that have values; Render
        // clears it at the end of the draw.
        vertexProgramSet = true;
        break;
    case StatePixelProgram:
        device->SetPixelShader(value.type == ValueTypePixelProgram && value.program != nullptr
                                   ? value.program->pixelShader
                                   : nullptr);
        pixelProgramSet = true;
        break;
    case StateSourceBlend: device->SetSourceBlendFactor(static_cast<RenderBlendFactor>(FirstInt(value))); break;
    case StateDestBlend: device->SetDestBlendFactor(static_cast<RenderBlendFactor>(FirstInt(value))); break;
    case StateDepthTest: device->SetDepthTestFunction(static_cast<RenderTestFunction>(FirstInt(value))); break;
    case StateAlphaTest: device->SetAlphaTestFunction(static_cast<RenderTestFunction>(FirstInt(value))); break;
    case StateAlphaReference: device->SetAlphaTestReference(FirstFloat(value)); break;
    case StateColorWrite: device->SetColorWriteMode(static_cast<RenderWriteMode>(FirstInt(value))); break;
    case StateDepthWrite: device->SetDepthWriteMode(static_cast<RenderWriteMode>(FirstInt(value))); break;
    case StateMinFilter: device->SetSamplerState(stage, RenderSamplerMinFilter, FirstInt(value)); break;
    case StateMagFilter: device->SetSamplerState(stage, RenderSamplerMagFilter, FirstInt(value)); break;
    case StateAddressU: device->SetSamplerState(stage, RenderSamplerAddressU, FirstInt(value)); break;
    case StateAddressV: device->SetSamplerState(stage, RenderSamplerAddressV, FirstInt(value)); break;
    case StateMipFilter: device->SetSamplerState(stage, RenderSamplerMipFilter, FirstInt(value)); break;
    case StateCullMode: device->SetShaderRenderState18(FirstInt(value)); break;
    case StateAlphaWrite: device->SetAlphaWriteMode(static_cast<RenderWriteMode>(FirstInt(value))); break;
    case StateFog: device->SetShaderRenderState20(FirstInt(value)); break;
    case StateDepthBias: device->SetShaderRenderState21(FirstInt(value)); break;
    case StateFogColor:
    {
        // Components without a stored float stay 0. A Float3 value gives its three numbers and a
        // fourth of 0, and an integer value gives four zeros.
        float color[4] = {};
        for (size_t i = 0; i < 4 && i < value.floats.size(); ++i)
            color[i] = value.floats[i];
        device->SetShaderRenderState22(color[0], color[1], color[2], color[3]);
        break;
    }
    case StateBlendOperation: device->SetShaderRenderState23(FirstInt(value)); break;
    default: break;
    }
}

// Used both for an entry without a value and when the outermost bracket closes. The blend
// defaults, one for the source and zero for the destination, make a draw replace what lies beneath
// it.
void GraphicsShader2::ResetState(const StateEntry& entry)
{
    const int stage = static_cast<int>(entry.stage);
    switch (entry.kind)
    {
    case StateTexture: device->SetTexture(stage, nullptr); break;
    case StateVertexProgram: device->SetVertexShader(nullptr); break;
    case StatePixelProgram: device->SetPixelShader(nullptr); break;
    case StateSourceBlend: device->SetSourceBlendFactor(RenderBlendOne); break;
    case StateDestBlend: device->SetDestBlendFactor(RenderBlendZero); break;
    case StateDepthTest: device->SetDepthTestFunction(RenderTestLessEqual); break;
    case StateAlphaTest: device->SetAlphaTestFunction(RenderTestAlways); break;
    case StateAlphaReference: device->SetAlphaTestReference(0.0f); break;
    case StateColorWrite: device->SetColorWriteMode(RenderWriteModeOn); break;
    case StateDepthWrite: device->SetDepthWriteMode(RenderWriteModeOn); break;
    case StateMinFilter: device->SetSamplerState(stage, RenderSamplerMinFilter, 0); break;
    case StateMagFilter: device->SetSamplerState(stage, RenderSamplerMagFilter, 0); break;
    case StateCullMode: device->SetShaderRenderState18(0); break;
    case StateAlphaWrite: device->SetAlphaWriteMode(RenderWriteModeOn); break;
    case StateFog: device->SetShaderRenderState20(0); break;
    case StateDepthBias: device->SetShaderRenderState21(0); break;
    case StateFogColor: device->SetShaderRenderState22(1.0f, 1.0f, 1.0f, 1.0f); break;
    case StateBlendOperation: device->SetShaderRenderState23(0); break;
    default: break;
    }
}

void GraphicsShader2::End()
{
    // An End without its Begin has no bracket to close.
    if (nestingLevel > 0)
    {
        // Runs before the level is lowered, as it compares with the level being closed. A
        // parameter set at level 1 survives the End of level 2. No outer values need restoring,
        // because PrepareSet refuses to overwrite them inside.
        for (Parameter& parameter : parameters)
        {
            if (parameter.level != nestingLevel)
                continue;
            // The stored numbers and their storage stay; a zero level is what makes the parameter
            // count as unset.
            parameter.value.used = 0;
            parameter.level = 0;
            parameter.stamp = renderSerial;
        }
        --nestingLevel;
        if (nestingLevel == 0 && device != nullptr && currentStyle < styles.size())
        {
            for (const StateEntry& entry : styles[currentStyle].entries)
                ResetState(entry);
        }
    }
    if (device != nullptr)
        device->SetDebugShaderInfo(nullptr, nullptr, nullptr);
}

// Shared gate of the setters: null tells them to return the result at once. An unknown name
// answers true, so drawing code can offer a value to shaders that lack the parameter.
GraphicsShader2::Parameter* GraphicsShader2::PrepareSet(const Name& name, int type, unsigned element, bool& result)
{
    const auto found = parameterIndex.find(name);
    if (found == parameterIndex.end())
    {
        result = true;
        return nullptr;
    }
    Parameter& parameter = parameters[found->second];
    result = false;
    // A parameter belongs to the level that set it until that level ends. It can be set again
    // there, but a deeper bracket cannot replace it.
    if (parameter.level != 0 && parameter.level != nestingLevel)
        return nullptr;
    // The type must match exactly: SetFloat on a Float4 parameter is refused. The element test
    // keeps writes inside the storage AllocateValue made, and a count of 0 refuses every element.
    if (parameter.value.type != type || element >= parameter.elementCount)
        return nullptr;
    result = true;
    return &parameter;
}

void GraphicsShader2::FinishSet(Parameter& parameter, unsigned element)
{
    // Uploads begin at element 0, so the used count reaches up to the highest element set. Setting
    // just element 2 makes it 3, and elements 0 and 1 go along with what they last held, zero at
    // first.
    parameter.value.used = std::max(parameter.value.used, element + 1);
    // Outside any bracket this stores 0, which reads as not set, so setters belong after a Begin.
    parameter.level = nestingLevel;
    parameter.stamp = renderSerial;
}

// The float count must fit the registers of one element: up to 4 for the vector types, 12 for
// Float4x3 and 16 for Float4x4, as the callers below pass. The source is not read when PrepareSet
// returns null.
bool GraphicsShader2::SetFloats(const Name& name, unsigned element, int type, const float* values, int count)
{
    bool result = false;
    Parameter* parameter = PrepareSet(name, type, element, result);
    if (parameter == nullptr)
        return result;
    // Elements start on whole registers: element 2 of a Float4x3 parameter begins at float 2 * 3 *
    // 4 = 24. A single Float also moves four floats per element.
    float* target = parameter->value.floats.data() + static_cast<size_t>(element) * RegistersPerElement(type) * 4;
    std::copy(values, values + count, target);
    FinishSet(*parameter, element);
    return true;
}

// The element indexes the integers directly, without the register spacing of SetFloats, because
// integers are stored one per element.
bool GraphicsShader2::SetInt(const Name& name, unsigned element, int value)
{
    bool result = false;
    Parameter* parameter = PrepareSet(name, ValueTypeInt, element, result);
    if (parameter == nullptr)
        return result;
    parameter->value.integers[element] = value;
    FinishSet(*parameter, element);
    return true;
}

bool GraphicsShader2::SetFloat(const Name& name, unsigned element, float value)
{
    return SetFloats(name, element, ValueTypeFloat, &value, 1);
}

bool GraphicsShader2::SetFloat2(const Name& name, unsigned element, float x, float y)
{
    const float values[2] = {x, y};
    return SetFloats(name, element, ValueTypeFloat2, values, 2);
}

bool GraphicsShader2::SetFloat2(const Name& name, unsigned element, const Vec2& value)
{
    return SetFloat2(name, element, value.x, value.y);
}

bool GraphicsShader2::SetFloat3(const Name& name, unsigned element, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    return SetFloats(name, element, ValueTypeFloat3, values, 3);
}

bool GraphicsShader2::SetFloat3(const Name& name, unsigned element, const Vec3& value)
{
    return SetFloat3(name, element, value.x, value.y, value.z);
}

bool GraphicsShader2::SetFloat3(const Name& name, unsigned element, const Color& value)
{
    return SetFloat3(name, element, value.red, value.green, value.blue);
}

bool GraphicsShader2::SetFloat4(const Name& name, unsigned element, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    return SetFloats(name, element, ValueTypeFloat4, values, 4);
}

bool GraphicsShader2::SetFloat4x3(const Name& name, unsigned element, const float* values)
{
    return SetFloats(name, element, ValueTypeFloat4x3, values, 12);
}

// Each row gathers one component of the axes and the origin, so its dot product with (x, y, z, 1)
// gives one moved coordinate. Unit axes with origin (5, 6, 7) give (1,0,0,5), (0,1,0,6) and
// (0,0,1,7).
bool GraphicsShader2::SetFloat4x3(const Name& name, unsigned element, const Coords& value)
{
    const float rows[12] = {
        value.xAxis.x, value.yAxis.x, value.zAxis.x, value.origin.x,
        value.xAxis.y, value.yAxis.y, value.zAxis.y, value.origin.y,
        value.xAxis.z, value.yAxis.z, value.zAxis.z, value.origin.z,
    };
    return SetFloat4x3(name, element, rows);
}

bool GraphicsShader2::SetFloat4x4(const Name& name, unsigned element, const float* values)
{
    return SetFloats(name, element, ValueTypeFloat4x4, values, 16);
}

// The matrix floats go on in their stored order; nothing is transposed here, unlike the Coords
// form above.
bool GraphicsShader2::SetFloat4x4(const Name& name, unsigned element, const Mat4& value)
{
    return SetFloat4x4(name, element, value.m);
}

// Stores the pointer alone, so the texture must live through the last Render that uses it. Null is
// accepted and unbinds the stage, which differs from an unset parameter, whose default constant
// would be used.
bool GraphicsShader2::SetTexture(const Name& name, unsigned element, const RenderTexture* texture)
{
    bool result = false;
    Parameter* parameter = PrepareSet(name, ValueTypeDeviceTexture, element, result);
    if (parameter == nullptr)
        return result;
    parameter->value.deviceTextures[element] = texture;
    FinishSet(*parameter, element);
    return true;
}

} // namespace GAME
