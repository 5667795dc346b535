/*
 * Checks how GraphicsShader2 reads its file, accepts parameter values, and turns a style's states
 * and register bindings into device calls. SshWriter builds a file in memory, the fixture's Load
 * hands the bytes to a shader, and the headless device records what the shader asks of it. Most
 * tests then follow the order the shader needs, which is Begin with a style, setters, Render and
 * End, and compare the recorded names and values. Parameters, constants and styles refer to one
 * another by index, so the tables and the enums must stay in step. The last tests go through the
 * engine, where a shader loads on first use or on the loader thread.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Writers/DdsWriter.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Writers/SshWriter.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

// Parameters of the test shader, by index.
enum : uint32_t
{
    // These are positions in the list TestParameters returns. Bindings and states store the
    // numbers, so a change in the order there has to be made here too.
    kColor = 0,      // float4, pixel register 0
    kWorld = 1,      // two 4x3 matrices, vertex registers 0 to 7
    kAlphaRef = 2,   // float, defaulted to constant kAlphaDefault
    kDiffuse = 3,    // device texture on stage 1, no default
    kBias = 4,       // int, no default
    kProjection = 5, // 4x4 matrix, vertex registers 8 to 11
    kVector = 6,     // float3
    kArray = 7,      // four float4
};

// Constants of the test shader, by index.
enum : uint32_t
{
    // Positions in the list TestConstants returns, to be kept in the same order.
    kVertexProgram = 0,
    kPixelProgram = 1,
    kFogColor = 2,
    kAlphaDefault = 3,
    kSourceBlend = 4,
    kDestBlend = 5,
};

// The device records a program by the size of its code, so the two texts need different lengths
// for the tests to tell them apart.
const std::string kVertexCode = "vertex code";   // 11 bytes
const std::string kPixelCode = "pixel!";         // 6 bytes

std::vector<SshParameter> TestParameters()
{
    // Each entry holds name, type, element count, a flag for having a default, and the index of
    // the constant that supplies it. Only alphaRef sets the flag; the others count as unset until
    // a setter is called.
    return {
        {"color", SshFloat4, 1, 0, 0},     {"world", SshFloat4x3, 2, 0, 0},
        {"alphaRef", SshFloat, 1, 1, kAlphaDefault}, {"diffuse", SshDeviceTexture, 1, 0, 0},
        {"bias", SshInt, 1, 0, 0},         {"projection", SshFloat4x4, 1, 0, 0},
        {"vector", SshFloat3, 1, 0, 0},    {"array", SshFloat4, 4, 0, 0},
    };
}

std::vector<SshConstant> TestConstants()
{
    // A binding gives its first register, the most registers it may fill, 0 for a parameter or 1
    // for a constant, and the index in that list. World may fill registers 0 to 7 and projection 8
    // to 11.
    SshConstant vertex{SshVertexProgram, 0, {}, "", {{0, 8, 0, kWorld}, {8, 4, 0, kProjection}}, kVertexCode};
    // Mixes both sources: register 0 follows the color parameter, and register 1 takes the fog
    // constant, which needs no setter.
    SshConstant pixel{SshPixelProgram, 0, {}, "", {{0, 1, 0, kColor}, {1, 1, 1, kFogColor}}, kPixelCode};
    return {
        vertex,
        pixel,
        {SshFloat4, 0, {0.5f, 0.25f, 0.125f, 1.0f}, "", {}, ""},
        {SshFloat, 0, {0.05f}, "", {}, ""},
        {SshInt, 6, {}, "", {}, ""},
        {SshInt, 8, {}, "", {}, ""},
    };
}

std::vector<SshStyle> TestStyles()
{
    // A style is a name, a sort order, a pass count and its states. A state gives its kind, the
    // texture stage, 0 for a parameter or 1 for a constant, and the index. Render applies them in
    // this order, which the expected call lists below repeat.
    return {
        {"Solid",
         3,
         1,
         {
             {1, 0, 1, kVertexProgram},
             {2, 0, 1, kPixelProgram},
             {3, 0, 1, kSourceBlend},
             {4, 0, 1, kDestBlend},
             {7, 0, 0, kAlphaRef},
             {0, 1, 0, kDiffuse},
             {21, 0, 0, kBias},
             {22, 0, 1, kFogColor},
         }},
        {"Depth", 1, 1, {{9, 0, 1, kSourceBlend}}},
    };
}

// The test shader's section for the generation.
void AddTestSection(SshWriter& writer, const std::string& generation)
{
    // The chunks that follow belong to the section begun last, so this call has to come first.
    writer.BeginSection(generation);
    writer.AddParameters(TestParameters());
    writer.AddConstants(TestConstants());
    writer.AddStyles(TestStyles());
}

// A started engine on the recording device, with room for one shader that belongs to the test
// itself.
class ShaderTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // The control is fetched and reset before the base class starts the engine, so nothing
        // left by an earlier test mixes with this one's calls.
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        device = graphics->GetRenderDevice();
        // The shader reads only the section carrying this name. Asking the engine for it keeps the
        // tests independent of which generation the headless device reports.
        generation = graphics->GetGenerationName();
        control->ClearCalls();
    }
    void TearDown() override
    {
        // The shader gives its programs back to the device when it is destroyed, so it has to go
        // before the engine does.
        shader.reset();
        InitializedEngineFixture::TearDown();
        control->Reset();
    }

    std::vector<uint8_t> TestFile()
    {
        SshWriter writer;
        AddTestSection(writer, generation);
        return writer.GetBytes();
    }

    // A shader of its own (no manager) over the bytes; the load's result.
    int Load(const std::vector<uint8_t>& bytes)
    {
        // Replaces the shader of an earlier Load, whose destructor then releases its device
        // programs. Calls cleared before a Load may therefore be followed by destroy calls of the
        // previous shader.
        shader = std::make_unique<GraphicsShader2>(nullptr, "Shaders/Test.ssh");
        return shader->Initialize(bytes.data(), static_cast<int>(bytes.size()));
    }

    void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = folder.Path("data/" + name);
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything tries to load it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<NullDeviceCall> Calls(const char* name) const { return control->GetCalls(name); }
    // The names alone, in the order the device received them, for tests where the sequence matters
    // and an extra call must be noticed.
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        for (const NullDeviceCall& call : control->GetCalls())
            names.push_back(call.name);
        return names;
    }

    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
    RenderDevice* device = nullptr;
    std::string generation;
    // Owned by the test and replaced by each Load; null until the first one.
    std::unique_ptr<GraphicsShader2> shader;
};

// ---------------------------------------------------------------- loading

TEST_F(ShaderTest, ReadsTheSectionOfTheEnginesGenerationOnly)
{
    SshWriter writer;
    // A complete section for another generation, which must be stepped over without creating its
    // programs.
    AddTestSection(writer, "SomeOtherCard");
    writer.BeginSection(generation);
    // A chunk number the reader has no use for is skipped by its length, and the chunks behind it
    // are still read.
    writer.AddChunk(9, {1, 2, 3});
    writer.AddParameters(TestParameters());
    writer.AddConstants(TestConstants());
    writer.AddStyles(TestStyles());
    // Sections after the chosen one are never read, bad or not.
    writer.BeginSection(generation, 0xFFFFFFF);
    writer.AddChunk(1, {0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(Load(writer.GetBytes()), Resource::InitResultSuccess);

    EXPECT_EQ(shader->GetStyleCount(), 2u);
    EXPECT_EQ(shader->FindStyleByName(Name::Create("Depth")), 1);
    EXPECT_EQ(shader->FindStyleByName(Name::Create("Solid")), 0);
    // Names are matched with their case, for styles and parameters alike; an unknown style gives
    // -1.
    EXPECT_EQ(shader->FindStyleByName(Name::Create("solid")), -1);
    EXPECT_EQ(shader->GetSortOrder(0), 3);
    EXPECT_EQ(shader->GetSortOrder(1), 1);
    // Index 2 is one past the last style and gives 0 rather than reading outside the list.
    EXPECT_EQ(shader->GetSortOrder(2), 0);
    EXPECT_TRUE(shader->HasParameter(Name::Create("projection")));
    EXPECT_FALSE(shader->HasParameter(Name::Create("Projection")));
    // Only the chosen section's programs were made.
    const std::vector<NullDeviceCall> vertex = Calls("CreateVertexShader");
    ASSERT_EQ(vertex.size(), 1u);
    EXPECT_EQ(vertex[0].values[0], kVertexCode.size());
    ASSERT_EQ(Calls("CreatePixelShader").size(), 1u);
    EXPECT_EQ(Calls("CreatePixelShader")[0].values[0], kPixelCode.size());
    // Programs count by their code size: 11 + 6 = 17 bytes.
    EXPECT_EQ(shader->GetVideoMemoryUsage(), kVertexCode.size() + kPixelCode.size());
    EXPECT_GT(shader->GetSystemMemoryUsage(), 0u);

    // Destroy returns both programs and empties the tables, so the object then answers like one
    // that was not loaded.
    shader->Destroy();
    EXPECT_EQ(Calls("DestroyVertexShader").size(), 1u);
    EXPECT_EQ(Calls("DestroyPixelShader").size(), 1u);
    EXPECT_EQ(shader->GetStyleCount(), 0u);
    EXPECT_FALSE(shader->HasParameter(Name::Create("color")));
}

// Each case edits the good file; every one must fail with 4 and leave no
// device program behind.
TEST_F(ShaderTest, BadFilesFailAndKeepNothing)
{
    using Edit = std::function<void(SshWriter&, std::vector<SshParameter>&, std::vector<SshConstant>&,
                                    std::vector<SshStyle>&)>;
    // The index cases take the first index outside a list or one well beyond it: there are 8
    // parameters (0 to 7) and 6 constants (0 to 5), so parameter 8 and constant 6 do not exist.
    // The size cases go one past their limit, with names of 1048577 characters and lists of 1001
    // entries.
    struct Case
    {
        const char* label;
        // Receives the writer with the section already begun, and the three lists before they are
        // written. It may change an entry or put a bad chunk in front of the good ones.
        Edit edit;
    };
    // The register cases are worked out to cross the limit: 223 + 2 = 225 is past 224, and 250 + 8
    // = 258 is past 256. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which would pass a check on
    // the plain sum. A 4x3 matrix takes three registers, so 86 elements need 258, while 85 would
    // still fit with 255.
    const Case cases[] = {
        {"two passes", [](SshWriter&, auto&, auto&, auto& s) { s[1].passCount = 2; }},
        {"pixel registers past 224", [](SshWriter&, auto&, auto& c, auto&) { c[kPixelProgram].bindings[0] = {223, 2, 0, kColor}; }},
        {"vertex registers past 256", [](SshWriter&, auto&, auto& c, auto&) { c[kVertexProgram].bindings[1] = {250, 8, 0, kProjection}; }},
        {"register range wraps", [](SshWriter&, auto&, auto& c, auto&) { c[kVertexProgram].bindings[1] = {0xFFFFFFF0u, 0x20, 0, kProjection}; }},
        {"binding parameter missing", [](SshWriter&, auto&, auto& c, auto&) { c[kVertexProgram].bindings[0].index = 8; }},
        {"binding constant missing", [](SshWriter&, auto&, auto& c, auto&) { c[kPixelProgram].bindings[1].index = 6; }},
        {"state constant missing", [](SshWriter&, auto&, auto&, auto& s) { s[0].states[0].index = 6; }},
        {"state parameter missing", [](SshWriter&, auto&, auto&, auto& s) { s[0].states[4].index = 99; }},
        {"texture stage past 7", [](SshWriter&, auto&, auto&, auto& s) { s[0].states[5].stage = 8; }},
        {"default constant missing", [](SshWriter&, auto& p, auto&, auto&) { p[kAlphaRef].defaultIndex = 6; }},
        {"element count past the registers", [](SshWriter&, auto& p, auto&, auto&) { p[kWorld].elementCount = 86; }},
        {"unknown parameter type", [](SshWriter&, auto& p, auto&, auto&) { p[kBias].type = 16; }},
        {"unknown constant type", [](SshWriter&, auto&, auto& c, auto&) { c[kDestBlend].type = 20; }},
        {"parameter name too long", [](SshWriter&, auto& p, auto&, auto&) { p[kColor].name.assign(1048577, 'x'); }},
        {"text constant too long",
         [](SshWriter&, auto&, auto& c, auto&) { c.push_back(SshConstant{SshText, 0, {}, std::string(1048577, 'x'), {}, {}}); }},
        {"texture name too long",
         [](SshWriter&, auto&, auto& c, auto&) { c.push_back(SshConstant{SshTexture, 0, {}, std::string(1048577, 'x'), {}, {}}); }},
        {"more than 1000 parameters", [](SshWriter&, auto& p, auto&, auto&) { p.resize(1001, SshParameter{"x", SshInt, 1, 0, 0}); }},
        {"more than 1000 styles", [](SshWriter&, auto&, auto&, auto& s) { s.resize(1001, SshStyle{"x", 0, 1, {}}); }},
        {"program code past the chunk",
         [](SshWriter& w, auto&, auto&, auto&) {
             // A program that claims 200 code bytes and holds four.
             w.AddChunk(1, {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 'v', 'o', 'i', 'd'});
         }},
        {"chunk longer than its section", [](SshWriter& w, auto&, auto&, auto&) { w.AddChunk(7, {1, 2}, 100); }},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        control->ClearCalls();
        // Fresh copies for each case, so that one edit does not carry over into the next.
        std::vector<SshParameter> parameters = TestParameters();
        std::vector<SshConstant> constants = TestConstants();
        std::vector<SshStyle> styles = TestStyles();
        SshWriter writer;
        writer.BeginSection(generation);
        c.edit(writer, parameters, constants, styles);
        writer.AddParameters(parameters);
        writer.AddConstants(constants);
        writer.AddStyles(styles);
        EXPECT_EQ(Load(writer.GetBytes()), Resource::InitResultFailed) << c.label;
        EXPECT_EQ(shader->GetStyleCount(), 0u) << c.label;
        // A program may have been created before the bad part is reached. The shader is still
        // alive here, so equal counts mean that the failed load itself destroyed what it had made.
        EXPECT_EQ(Calls("CreateVertexShader").size(), Calls("DestroyVertexShader").size()) << c.label;
        EXPECT_EQ(Calls("CreatePixelShader").size(), Calls("DestroyPixelShader").size()) << c.label;
    }
}

TEST_F(ShaderTest, FilesWithoutOurSectionOrSignatureFail)
{
    SshWriter otherCards;
    AddTestSection(otherCards, "GeForce3");
    AddTestSection(otherCards, "R200");
    const std::vector<uint8_t> good = TestFile();
    std::vector<uint8_t> oldVersion = good;
    // The fourth byte, right after the letters "SSH", is the version; the good file has 4 there.
    oldVersion[3] = 3;
    // A generation name longer than the data.
    std::vector<uint8_t> longName = {'S', 'S', 'H', 4, 50, 0, 0, 0, 'G', 'e'};
    // A section length that skips past the end before our section.
    SshWriter lying;
    // The claimed length puts the next section far outside the file, so the good section written
    // behind it must not be found.
    lying.BeginSection("R200", 0x7FFFFFFF);
    AddTestSection(lying, generation);
    // Half of the good file keeps the signature and the section name but ends in the middle of its
    // chunks.
    std::vector<uint8_t> cutInChunk(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // A section that ends four bytes into a chunk header.
    SshWriter cutHeader;
    cutHeader.BeginSection(generation, 4);
    cutHeader.AddChunk(0, {});
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"other generations only", otherCards.GetBytes()},
        {"version 3", oldVersion},
        {"name past the end", longName},
        {"section length past the end", lying.GetBytes()},
        {"cut inside a chunk", cutInChunk},
        {"cut chunk header", cutHeader.GetBytes()},
        {"signature only", {'S', 'S', 'H', 4}},
        {"empty", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.bytes), Resource::InitResultFailed) << c.label;
    // The unchanged file still loads, so the failures above come from the edits and not from the
    // common bytes.
    EXPECT_EQ(Load(good), Resource::InitResultSuccess);
}

TEST_F(ShaderTest, OldTypeNumbersReadAsTheirNewTypes)
{
    // Parameter types 12 and 13 are float3 and float4; constant type 7 is a
    // texture file name.
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddParameters({{"old3", 12, 1, 0, 0}, {"old4", 13, 1, 0, 0}});
    writer.AddConstants({{SshDeviceTexture, 0, {}, "Textures/Stone.tex", {}, ""}, {12, 0, {1, 2, 3}, "", {}, ""}});
    // The single state has kind 0, a texture, on stage 2, and takes it from constant 0.
    writer.AddStyles({{"Only", 0, 1, {{0, 2, 1, 0}}}});
    ASSERT_EQ(Load(writer.GetBytes()), Resource::InitResultSuccess);
    EXPECT_TRUE(shader->SetFloat3(Name::Create("old3"), 0, 1, 2, 3));
    EXPECT_TRUE(shader->SetFloat4(Name::Create("old4"), 0, 1, 2, 3, 4));
    // The old number 12 has really become a float3: a setter for four floats is refused just as on
    // a new one.
    EXPECT_FALSE(shader->SetFloat4(Name::Create("old3"), 0, 1, 2, 3, 4));

    // The texture constant holds the engine's shared texture until destroyed.
    auto references = [this]() {
        // Looks the texture up in the manager's list and returns its reference count, or -1 when
        // it is not listed. That separates an unused texture from an unknown one.
        std::vector<ResourceReference> list;
        graphics->GetTextureManager()->AppendResourceList(list);
        for (const ResourceReference& reference : list)
            if (reference.resource->GetFileName() == "Textures/Stone.tex")
                return static_cast<int>(reference.referenceCount);
        return -1;
    };
    EXPECT_EQ(references(), 1);
    shader->Destroy();
    // The entry is still listed, but nobody holds it any more.
    EXPECT_EQ(references(), 0);
}

// ---------------------------------------------------------------- setters

TEST_F(ShaderTest, SettersRefuseWrongTypesElementsAndLevels)
{
    ASSERT_EQ(Load(TestFile()), Resource::InitResultSuccess);
    // This opens level 1, so the values set by the cases below belong to the outer bracket.
    ASSERT_TRUE(shader->Begin(0));
    const Name vector = Name::Create("vector");
    const Name array = Name::Create("array");
    struct Case
    {
        const char* label;
        bool result;
        // Runs only when the loop below calls it, in table order and against the same open
        // bracket.
        std::function<bool()> set;
    };
    // A name the shader does not have counts as success, whatever the element, so callers can set
    // values without asking which shader uses them. A known name is strict about type and element:
    // array has elements 0 to 3, so 3 is accepted and 4 is refused.
    const Case cases[] = {
        {"float on a float3", false, [&] { return shader->SetFloat(vector, 0, 1.0f); }},
        {"float4 on a float3", false, [&] { return shader->SetFloat4(vector, 0, 1, 2, 3, 4); }},
        {"int on a float3", false, [&] { return shader->SetInt(vector, 0, 1); }},
        {"texture on a float3", false, [&] { return shader->SetTexture(vector, 0, nullptr); }},
        {"element 1 of 1", false, [&] { return shader->SetFloat3(vector, 1, 1, 2, 3); }},
        {"element 4 of 4", false, [&] { return shader->SetFloat4(array, 4, 1, 2, 3, 4); }},
        {"a parameter the shader lacks", true, [&] { return shader->SetFloat(Name::Create("missing"), 9, 1.0f); }},
        {"element 3 of 4", true, [&] { return shader->SetFloat4(array, 3, 1, 2, 3, 4); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.set(), c.result) << c.label;

    // A parameter set at the outer level cannot be set from a nested one.
    EXPECT_TRUE(shader->SetFloat3(vector, 0, Vec3(1, 2, 3)));
    // Begin without an index nests inside the style already open. The vector now belongs to level
    // 1, so level 2 may not overwrite it, while the unset color may be set here.
    shader->Begin();
    EXPECT_FALSE(shader->SetFloat3(vector, 0, Vec3(4, 5, 6)));
    EXPECT_TRUE(shader->SetFloat4(Name::Create("color"), 0, 1, 0, 0, 1));
    shader->End();
    // Cleared with its bracket: the outer level may set it now.
    EXPECT_TRUE(shader->SetFloat4(Name::Create("color"), 0, 0, 1, 0, 1));
    shader->End();
}

TEST_F(ShaderTest, RefusedSetChangesNothing)
{
    ASSERT_EQ(Load(TestFile()), Resource::InitResultSuccess);
    ASSERT_TRUE(shader->Begin(0));
    // The first render uploads the fog constant, so any pixel upload after the clear could only
    // come from the refused value.
    shader->Render("first");
    control->ClearCalls();
    // The color stays unset: no pixel upload follows the refused write.
    EXPECT_FALSE(shader->SetFloat(Name::Create("color"), 0, 1.0f));
    shader->Render("second");
    EXPECT_TRUE(Calls("SetPixelShaderConstants").empty());
    shader->End();
}

// ---------------------------------------------------------------- render

TEST_F(ShaderTest, FirstRenderAppliesEveryStateAndTheSecondOnlyUnsetOnes)
{
    ASSERT_EQ(Load(TestFile()), Resource::InitResultSuccess);
    control->ClearCalls();
    ASSERT_TRUE(shader->Begin(0));
    shader->Render("rock");
    // The calls follow the style's state list, and a program's bindings are uploaded right after
    // the program, before the next state. No vertex upload appears, because neither world nor
    // projection has a value or a default yet.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"SetDebugShaderInfo", "SetVertexShader", "SetPixelShader",
                                                     "SetPixelShaderConstants", "SetSourceBlendFactor",
                                                     "SetDestBlendFactor", "SetAlphaTestReference", "SetTexture",
                                                     "SetShaderRenderState21", "SetShaderRenderState22"}));
    EXPECT_EQ(Calls("SetVertexShader")[0].values[0], kVertexCode.size());
    EXPECT_EQ(Calls("SetPixelShader")[0].values[0], kPixelCode.size());
    EXPECT_EQ(Calls("SetSourceBlendFactor")[0].values[0], 6);
    EXPECT_EQ(Calls("SetDestBlendFactor")[0].values[0], 8);
    // Nobody set alphaRef, so its default constant is used.
    EXPECT_FLOAT_EQ(static_cast<float>(Calls("SetAlphaTestReference")[0].values[0]), 0.05f);
    // No texture and no bias set: reset to none and 0.
    EXPECT_EQ(Calls("SetTexture")[0].values, (std::vector<double>{1, 0}));
    EXPECT_EQ(Calls("SetShaderRenderState21")[0].values, (std::vector<double>{0}));
    EXPECT_EQ(Calls("SetShaderRenderState22")[0].values, (std::vector<double>{0.5, 0.25, 0.125, 1}));
    // Only the constant binding uploads: the color is unset without default.
    EXPECT_EQ(Calls("SetPixelShaderConstants")[0].values, (std::vector<double>{1, 1, 0.5, 0.25, 0.125, 1}));
    EXPECT_EQ(std::string(device->GetDebugShaderName()), "Shaders/Test.ssh");
    EXPECT_EQ(std::string(device->GetDebugStyleName()), "Solid");
    EXPECT_EQ(std::string(device->GetDebugObjectName()), "rock");

    control->ClearCalls();
    shader->Render("rock");
    // The texture and the bias have neither value nor default, and such states are reset again at
    // every render. The alpha reference is not repeated, because its default counts as a value.
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"SetDebugShaderInfo", "SetTexture", "SetShaderRenderState21"}));
    shader->End();
}

TEST_F(ShaderTest, SetParametersAreAppliedOnceAndBindingsUploadTheirRegisters)
{
    ASSERT_EQ(Load(TestFile()), Resource::InitResultSuccess);
    ASSERT_TRUE(shader->Begin(0));
    // Uses up the calls that happen only once, so the second render shows just what the setters
    // changed.
    shader->Render("first");
    control->ClearCalls();

    Coords placed;
    placed.origin = Vec3(1, 2, 3);
    Mat4 projection;
    *projection.GetElement(2, 3) = 7.0f;
    // Only element 1 is set. Element 0 is uploaded as zeros all the same, because registers are
    // filled from the first element on.
    ASSERT_TRUE(shader->SetFloat4x3(Name::Create("world"), 1, placed));
    ASSERT_TRUE(shader->SetFloat4x4(Name::Create("projection"), 0, projection));
    ASSERT_TRUE(shader->SetFloat4(Name::Create("color"), 0, 1, 0, 0, 1));
    ASSERT_TRUE(shader->SetInt(Name::Create("bias"), 0, 5));
    ASSERT_TRUE(shader->SetFloat(Name::Create("alphaRef"), 0, 0.5f));
    RenderTexture* texture = device->CreateEmptyTexture(4, 2, false, false);
    ASSERT_TRUE(shader->SetTexture(Name::Create("diffuse"), 0, texture));
    shader->Render("second");

    // Two 4x3 elements in use (element 0 still zero): 6 registers of 8.
    const std::vector<NullDeviceCall> vertex = Calls("SetVertexShaderConstants");
    ASSERT_EQ(vertex.size(), 2u);
    // A recorded upload is the first register, the register count and then four floats for each
    // register: 2 + 6 * 4 = 26 numbers. One matrix fills three registers, so element 1 starts 12
    // floats in, at index 2 + 12.
    ASSERT_EQ(vertex[0].values.size(), 2u + 6 * 4);
    EXPECT_EQ(vertex[0].values[0], 0);
    EXPECT_EQ(vertex[0].values[1], 6);
    // Element 1's rows end in the origin's x, y and z.
    EXPECT_EQ(vertex[0].values[2 + 12 + 3], 1);
    EXPECT_EQ(vertex[0].values[2 + 12 + 7], 2);
    EXPECT_EQ(vertex[0].values[2 + 12 + 11], 3);
    EXPECT_EQ(vertex[0].values[2 + 12 + 0], 1); // x axis x
    EXPECT_EQ(vertex[1].values[0], 8);
    EXPECT_EQ(vertex[1].values[1], 4);
    // Row 2, column 3 is float 2 * 4 + 3 = 11 of the matrix, which shows that the rows go up in
    // order.
    EXPECT_EQ(vertex[1].values[2 + 11], 7);
    // The color uploads alone; the fog constant is unchanged.
    EXPECT_EQ(Calls("SetPixelShaderConstants").size(), 1u);
    EXPECT_EQ(Calls("SetPixelShaderConstants")[0].values, (std::vector<double>{0, 1, 1, 0, 0, 1}));
    // The numbers are the stage and the width of the texture, created above as 4 by 2.
    EXPECT_EQ(Calls("SetTexture")[0].values, (std::vector<double>{1, 4}));
    EXPECT_EQ(Calls("SetShaderRenderState21")[0].values, (std::vector<double>{5}));
    EXPECT_EQ(Calls("SetAlphaTestReference")[0].values, (std::vector<double>{0.5}));
    // Programs and constants did not change.
    EXPECT_TRUE(Calls("SetVertexShader").empty());
    EXPECT_TRUE(Calls("SetSourceBlendFactor").empty());

    control->ClearCalls();
    // Nothing was set since the last render, and the texture and bias now hold values, so no state
    // is sent a second time.
    shader->Render("third");
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"SetDebugShaderInfo"}));
    shader->End();
    // Destroyed only after End, when the style has reset the stage that used it.
    device->DestroyTexture(texture);
}

TEST_F(ShaderTest, UploadsAreCappedByTheBindingsRegisterLimit)
{
    struct Case
    {
        uint32_t type;
        uint32_t elements;
        uint32_t limit;
        // Registers expected to be uploaded, or -1 when there should be no upload at all.
        double registers;
    };
    // The count is elements times registers per element, cut at the limit. Two 4x3 matrices need
    // 6, which fits into 8 but is cut to 4 by a limit of 4, in the middle of the second matrix. A
    // float2 or a float still takes a whole register, so three float2 need 3. Ints are not
    // uploaded.
    const Case cases[] = {
        {SshFloat4x3, 2, 8, 6}, {SshFloat4x3, 2, 4, 4}, {SshFloat4x4, 2, 16, 8},
        {SshFloat4x4, 1, 2, 2}, {SshFloat2, 3, 8, 3},   {SshFloat, 5, 2, 2},
        {SshInt, 2, 8, -1},
    };
    for (const Case& c : cases)
    {
        SshWriter writer;
        writer.BeginSection(generation);
        writer.AddParameters({{"value", c.type, c.elements, 0, 0}});
        // The binding starts at register 4, not 0, so that the recorded first register is tested
        // as well.
        writer.AddConstants({{SshVertexProgram, 0, {}, "", {{4, c.limit, 0, 0}}, "code"}});
        writer.AddStyles({{"Only", 0, 1, {{1, 0, 1, 0}}}});
        ASSERT_EQ(Load(writer.GetBytes()), Resource::InitResultSuccess);
        ASSERT_TRUE(shader->Begin(0));
        // Zeros will do, because only the register count is compared; 16 floats are enough for the
        // larger matrix.
        const float values[16] = {};
        const Name name = Name::Create("value");
        // All elements are set, which leaves the type and the limit as the only things that decide
        // the count.
        for (unsigned element = 0; element < c.elements; ++element)
        {
            switch (c.type)
            {
            case SshFloat4x3: shader->SetFloat4x3(name, element, values); break;
            case SshFloat4x4: shader->SetFloat4x4(name, element, values); break;
            case SshFloat2: shader->SetFloat2(name, element, 1, 2); break;
            case SshFloat: shader->SetFloat(name, element, 1); break;
            default: shader->SetInt(name, element, 1); break;
            }
        }
        control->ClearCalls();
        shader->Render("object");
        const std::vector<NullDeviceCall> uploads = Calls("SetVertexShaderConstants");
        if (c.registers < 0)
        {
            EXPECT_TRUE(uploads.empty()) << c.type;
        }
        else
        {
            ASSERT_EQ(uploads.size(), 1u) << c.type;
            EXPECT_EQ(uploads[0].values[0], 4);
            EXPECT_EQ(uploads[0].values[1], c.registers) << c.type << " x " << c.elements;
        }
        shader->End();
    }
}

TEST_F(ShaderTest, NestedBracketsClearTheirOwnParametersAndTheOutermostResetsStates)
{
    ASSERT_EQ(Load(TestFile()), Resource::InitResultSuccess);
    ASSERT_TRUE(shader->Begin(0));
    ASSERT_TRUE(shader->SetFloat4(Name::Create("color"), 0, 1, 0, 0, 1));
    shader->Render("outer");
    shader->Begin();
    ASSERT_TRUE(shader->SetInt(Name::Create("bias"), 0, 3));
    EXPECT_EQ(shader->GetNestingLevel(), 2);
    shader->Render("inner");
    // Closing the inner bracket forgets the bias that was set in it and nothing else; the style
    // stays open.
    shader->End();
    control->ClearCalls();
    // The inner bias is gone (reset again), the outer color stays (no upload).
    shader->Render("outer again");
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"SetDebugShaderInfo", "SetTexture", "SetShaderRenderState21"}));
    EXPECT_EQ(Calls("SetShaderRenderState21")[0].values[0], 0);

    control->ClearCalls();
    // The outermost End undoes the style on the device, so the next shader does not inherit its
    // states.
    shader->End();
    EXPECT_EQ(shader->GetNestingLevel(), 0);
    // Every entry of the style back to its default, then no shader named.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"SetVertexShader", "SetPixelShader", "SetSourceBlendFactor",
                                                     "SetDestBlendFactor", "SetAlphaTestReference", "SetTexture",
                                                     "SetShaderRenderState21", "SetShaderRenderState22",
                                                     "SetDebugShaderInfo"}));
    EXPECT_EQ(Calls("SetVertexShader")[0].values[0], 0);
    EXPECT_EQ(Calls("SetSourceBlendFactor")[0].values[0], RenderBlendOne);
    EXPECT_EQ(Calls("SetDestBlendFactor")[0].values[0], RenderBlendZero);
    // The default for this state is all ones, not zeros.
    EXPECT_EQ(Calls("SetShaderRenderState22")[0].values, (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(Calls("SetDebugShaderInfo")[0].values[0], 0);
    EXPECT_EQ(std::string(device->GetDebugShaderName()), "");

    // The color was cleared with the outer bracket: unset again.
    ASSERT_TRUE(shader->Begin(0));
    control->ClearCalls();
    shader->Render("again");
    // One upload, starting at register 1: the fog constant. It is sent again because the closed
    // bracket had reset the states, while register 0 stays out because the color is unset.
    EXPECT_EQ(Calls("SetPixelShaderConstants").size(), 1u);
    EXPECT_EQ(Calls("SetPixelShaderConstants")[0].values[0], 1);
    shader->End();
}

TEST_F(ShaderTest, StateKindsReachTheirDeviceCallsAndDefaults)
{
    struct Case
    {
        // The number stored in the file for this kind of state; the table ties it to the device
        // call it must cause.
        uint32_t kind;
        const char* call;
        std::vector<double> applied;
        std::vector<double> reset; // empty: no reset call
    };
    // The states share one int constant of 6 and stage 2, so each applied list ends in 6. Only the
    // sampler calls also show the stage, followed by the number of the sampler setting: kind 10
    // gives {2, 0, 6} and kind 15 gives {2, 3, 6}. Kinds 15 to 17 are left as they are when the
    // style ends.
    const Case cases[] = {
        {5, "SetDepthTestFunction", {6}, {3}},
        {6, "SetAlphaTestFunction", {6}, {7}},
        {8, "SetColorWriteMode", {6}, {1}},
        {9, "SetDepthWriteMode", {6}, {1}},
        {10, "SetSamplerState", {2, 0, 6}, {2, 0, 0}},
        {11, "SetSamplerState", {2, 1, 6}, {2, 1, 0}},
        {15, "SetSamplerState", {2, 3, 6}, {}},
        {16, "SetSamplerState", {2, 4, 6}, {}},
        {17, "SetSamplerState", {2, 5, 6}, {}},
        {18, "SetShaderRenderState18", {6}, {0}},
        {19, "SetAlphaWriteMode", {6}, {1}},
        {20, "SetShaderRenderState20", {6}, {0}},
        {23, "SetShaderRenderState23", {6}, {0}},
    };
    for (const Case& c : cases)
    {
        SshWriter writer;
        writer.BeginSection(generation);
        writer.AddConstants({{SshInt, 6, {}, "", {}, ""}});
        // The second state, of kind 12, has to load without failing the file. It must not add a
        // call of the checked name either, since exactly one is expected, the sampler cases
        // included.
        writer.AddStyles({{"Only", 0, 1, {{c.kind, 2, 1, 0}, {12, 0, 1, 0}}}});
        ASSERT_EQ(Load(writer.GetBytes()), Resource::InitResultSuccess) << c.kind;
        control->ClearCalls();
        ASSERT_TRUE(shader->Begin(0));
        shader->Render("object");
        ASSERT_EQ(Calls(c.call).size(), 1u) << c.kind;
        EXPECT_EQ(Calls(c.call)[0].values, c.applied) << c.kind;
        // Cleared between Render and End, so that what follows counts only the calls that reset
        // the state.
        control->ClearCalls();
        shader->End();
        if (c.reset.empty())
        {
            EXPECT_TRUE(Calls(c.call).empty()) << c.kind;
        }
        else
        {
            ASSERT_EQ(Calls(c.call).size(), 1u) << c.kind;
            EXPECT_EQ(Calls(c.call)[0].values, c.reset) << c.kind;
        }
    }
}

TEST_F(ShaderTest, BeginRefusesMissingStylesAndAnEmptyShaderDrawsNothing)
{
    ASSERT_EQ(Load(TestFile()), Resource::InitResultSuccess);
    // The file has styles 0 and 1. A refused Begin opens no bracket, so the level stays 0 and
    // needs no End.
    EXPECT_FALSE(shader->Begin(2));
    EXPECT_EQ(shader->GetNestingLevel(), 0);
    // An End without its Begin closes nothing.
    shader->End();
    EXPECT_EQ(shader->GetNestingLevel(), 0);

    // A section without any chunks is a valid file. It loads, but has no style to begin, and
    // Render then does not even send the debug names.
    SshWriter empty;
    empty.BeginSection(generation);
    ASSERT_EQ(Load(empty.GetBytes()), Resource::InitResultSuccess);
    EXPECT_FALSE(shader->Begin(0));
    control->ClearCalls();
    shader->Render("nothing");
    EXPECT_TRUE(control->GetCalls().empty());
}

// ---------------------------------------------------------------- through the engine

TEST_F(ShaderTest, SharedShaderLoadsFromItsFileOnFirstUse)
{
    WriteDataFile("Shaders/Test.ssh", TestFile());
    GraphicsShader2* loaded = graphics->LoadShader2("Shaders/Test.ssh");
    ASSERT_NE(loaded, nullptr);
    // LoadShader2 only hands out the object. The first question about its contents, the style
    // lookup below, is what loads the file.
    EXPECT_FALSE(loaded->GetIsReadyToUse());
    EXPECT_EQ(loaded->FindStyleByName(Name::Create("Depth")), 1);
    EXPECT_TRUE(loaded->GetIsReadyToUse());
    EXPECT_EQ(loaded->GetInitResult(), Resource::InitResultSuccess);

    // Records name shaders by field; an empty or missing field gives none.
    const std::string text = "shader,Shaders/Test.ssh,\nnone,,\n";
    LoadTable table;
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table.Deserialize(parser);
    GraphicsShader2* fromRecord = table.LoadShader2("shader");
    // The record gives the same shared object, so there are now two loads to pair with the two
    // unloads of it in this test.
    EXPECT_EQ(fromRecord, loaded);
    EXPECT_EQ(table.LoadShader2("none"), nullptr);
    EXPECT_EQ(table.LoadShader2("missing"), nullptr);
    graphics->UnloadShader2(fromRecord);

    // A missing file loads as an empty shader that draws nothing.
    GraphicsShader2* missing = graphics->LoadShader2("Shaders/Missing.ssh");
    // The pointer can be used although the file is missing; such a shader has no styles, so Begin
    // fails and lookups give -1.
    EXPECT_FALSE(missing->Begin(0));
    EXPECT_EQ(missing->FindStyleByName(Name::Create("Depth")), -1);
    graphics->UnloadShader2(missing);
    graphics->UnloadShader2(loaded);
}

TEST_F(ShaderTest, TextureConstantsReachTheDeviceAndAreQueuedAsDependents)
{
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddConstants({{SshTexture, 0, {}, "Textures/Stone.tex", {}, ""}});
    writer.AddStyles({{"Only", 0, 1, {{0, 3, 1, 0}}}});
    // The image must be in the data folder before the loader thread gets to it. Its width of 4 is
    // the number checked at the end.
    WriteDataFile("Textures/Stone.tex", WriteSolidDds(4, 4, 255, 0, 0, 255, false));
    ASSERT_EQ(Load(writer.GetBytes()), Resource::InitResultSuccess);

    // Returns the texture object the shader's constant already shares and adds a hold of the
    // test's own, given back at the end. Neither this nor loading the shader reads the image yet.
    const GraphicsTexture* texture = graphics->LoadTexture("Textures/Stone.tex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLoadedState(), Resource::LoadStateNotLoaded);
    // Queued on the loader without being marked used.
    const unsigned usedBefore = texture->GetLastFrameUsed();
    // This shader was made without a manager, so it has to be given the loader before it can queue
    // anything.
    shader->SetResourceLoader(engine->GetResourceLoader());
    shader->PreLoadDependentResources();
    // Preloading must not make the texture look recently used, so its frame mark stays as it was.
    EXPECT_EQ(texture->GetLastFrameUsed(), usedBefore);
    // Nothing else asks for it: the loader thread loads it because it was queued.
    ASSERT_TRUE(WaitUntil([&] { return texture->GetIsLoaded(false); }));

    // Its image (4 texels wide) is what the stage gets.
    control->ClearCalls();
    ASSERT_TRUE(shader->Begin(0));
    shader->Render("object");
    ASSERT_EQ(Calls("SetTexture").size(), 1u);
    // Stage 3 from the state, then the width of 4.
    EXPECT_EQ(Calls("SetTexture")[0].values, (std::vector<double>{3, 4}));
    shader->End();
    graphics->UnloadTexture(texture);
}

TEST_F(ShaderTest, LoaderThreadLoadsTheShaderAndThenQueuesItsTextures)
{
    SshWriter writer;
    writer.BeginSection(generation);
    // An int stands next to the texture, so queuing the dependents has to cope with constants that
    // are no textures.
    writer.AddConstants({{SshTexture, 0, {}, "Textures/Stone.tex", {}, ""}, {SshInt, 1, {}, "", {}, ""}});
    writer.AddStyles({{"Only", 0, 1, {{0, 0, 1, 0}}}});
    WriteDataFile("Shaders/Stone.ssh", writer.GetBytes());
    GraphicsShader2* loaded = graphics->LoadShader2("Shaders/Stone.ssh");
    ASSERT_NE(loaded, nullptr);
    // Queued by hand and not otherwise used, so only the loader thread can load it.
    engine->GetResourceLoader()->EnqueueResource(loaded, ResourcePriority::High, true);
    // The load result is written on the other thread and is worth reading only once the shader
    // reports itself loaded.
    ASSERT_TRUE(WaitUntil([&] { return loaded->GetIsLoaded(false); }));
    EXPECT_EQ(loaded->GetInitResult(), Resource::InitResultSuccess);
    const GraphicsTexture* texture = graphics->LoadTexture("Textures/Stone.tex");
    // This test writes no file for the texture, so the wait shows that the loader has dealt with
    // it, not that an image was read. Fetching the object does not load it; the shader's own
    // queuing does.
    EXPECT_TRUE(WaitUntil([&] { return texture->GetIsLoaded(false); }));
    graphics->UnloadTexture(texture);
    graphics->UnloadShader2(loaded);
}

} // namespace
} // namespace GAME
