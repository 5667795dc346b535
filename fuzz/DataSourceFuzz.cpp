// The data tool's description parsers (records, textures, meshes, shaders,
// worlds) on any text: each either compiles or refuses with a reason, and
// what it compiles is never empty.
#include "FuzzSupport.h"
#include "DataBuilder/MeshCompiler.h"
#include "DataBuilder/RecordCompiler.h"
#include "DataBuilder/ShaderCompiler.h"
#include "DataBuilder/TextureCompiler.h"
#include "DataBuilder/WorldCompiler.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the parser; descriptions are short texts.
    if (size < 1 || size > 2048)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    std::vector<uint8_t> bytes;
    bool compiled = false;
    switch (data[0] % 5) {
    case 0: {
        RecordCompiler records;
        compiled = records.Add("Records/Fuzz.dbr", text, error);
        if (compiled)
            bytes = records.Build();
        break;
    }
    case 1: compiled = TextureCompiler::Compile("Fuzz.tex", text, bytes, error); break;
    case 2: compiled = MeshCompiler::Compile("Fuzz.msh", text, bytes, error); break;
    case 3: {
        // Every program file reads as the same short text.
        const auto read = [](const std::string& file, std::string& code) {
            code = "#version 330 core\n// " + file + "\n";
            return file.size() < 64;
        };
        compiled = ShaderCompiler::Compile("Fuzz.ssh", text, read, bytes, error);
        break;
    }
    default: {
        WorldCompiler::Output world;
        compiled = WorldCompiler::Compile("Fuzz", text, world, error);
        if (compiled) {
            FUZZ_CHECK(!world.world.empty() && !world.levels.empty());
            bytes = world.map;
        }
        break;
    }
    }
    FUZZ_CHECK(compiled ? !bytes.empty() : !error.empty());
    return 0;
}
