#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Writes ".ssh" shader files for tests: the signature, then sections for card
// generations, each a list of chunks (parameters, constants, styles, or raw
// chunks of any id for files a reader must refuse or skip).
struct SshBinding
{
    uint32_t firstRegister = 0;
    uint32_t registerLimit = 0;
    uint32_t fromConstant = 0;
    uint32_t index = 0;
};

struct SshParameter
{
    std::string name;
    uint32_t type = 0;
    uint32_t elementCount = 1;
    uint32_t hasDefault = 0;
    uint32_t defaultIndex = 0;
};

// One constant: `type`, then what that type stores: `integer` (types 0 and
// 1), `floats` as given (8 to 11), `text` (2, and the texture file name of
// 7 and 15), `bindings` and `code` (programs, 5 and 6); nothing for others.
struct SshConstant
{
    uint32_t type = 0;
    uint32_t integer = 0;
    std::vector<float> floats;
    std::string text;
    std::vector<SshBinding> bindings;
    std::string code;
};

struct SshState
{
    uint32_t kind = 0;
    uint32_t stage = 0;
    uint32_t fromConstant = 0;
    uint32_t index = 0;
};

struct SshStyle
{
    std::string name;
    uint32_t sortOrder = 0;
    uint32_t passCount = 1;
    std::vector<SshState> states;
};

// The file's value types by number.
enum SshType : uint32_t
{
    SshInt = 0,
    SshBool = 1,
    SshText = 2,
    SshFloat4x3 = 3,
    SshFloat4x4 = 4,
    SshVertexProgram = 5,
    SshPixelProgram = 6,
    SshDeviceTexture = 7,
    SshFloat2 = 8,
    SshFloat3 = 9,
    SshFloat = 10,
    SshFloat4 = 11,
    SshTexture = 15,
};

class SshWriter
{
public:
    // Starts a section; the chunks that follow go into it. `length` replaces
    // the section's true length when not negative.
    void BeginSection(const std::string& generation, int64_t length = -1);
    void AddParameters(const std::vector<SshParameter>& parameters);
    void AddConstants(const std::vector<SshConstant>& constants);
    void AddStyles(const std::vector<SshStyle>& styles);
    // A chunk of any id with the given contents; `length` replaces their
    // count when not negative.
    void AddChunk(uint32_t id, const std::vector<uint8_t>& contents, int64_t length = -1);

    std::vector<uint8_t> GetBytes() const;

    // The contents of each chunk kind alone, for raw chunks.
    static std::vector<uint8_t> ParameterChunk(const std::vector<SshParameter>& parameters);
    static std::vector<uint8_t> ConstantChunk(const std::vector<SshConstant>& constants);
    static std::vector<uint8_t> StyleChunk(const std::vector<SshStyle>& styles);

private:
    struct Section
    {
        std::string generation;
        int64_t length = -1;
        std::vector<uint8_t> chunks;
    };
    std::vector<Section> sections;
};

} // namespace GAME
