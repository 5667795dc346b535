// Shader files: a load either succeeds or keeps nothing; a loaded shader's
// styles can all be begun, set, rendered and ended back to level 0.
#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without an engine the shader reads the section named "" and makes no
    // device objects.
    GraphicsShader2 shader(nullptr, "fuzz.ssh");
    const Resource::InitResult result = shader.Initialize(data, static_cast<int>(size));
    FUZZ_CHECK(result == Resource::InitResultSuccess || result == Resource::InitResultFailed);
    if (result != Resource::InitResultSuccess)
    {
        FUZZ_CHECK(shader.GetStyleCount() == 0);
        FUZZ_CHECK(!shader.HasParameter(Name::Create("color")));
        return 0;
    }
    const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const char* names[] = {"color", "world", "value", "a", ""};
    for (unsigned style = 0; style < shader.GetStyleCount(); ++style)
    {
        FUZZ_CHECK(shader.Begin(style));
        for (const char* text : names)
        {
            const Name name = Name::Create(text);
            for (unsigned element = 0; element < 3; ++element)
            {
                shader.SetInt(name, element, 1);
                shader.SetFloat(name, element, 1.0f);
                shader.SetFloat2(name, element, 1.0f, 2.0f);
                shader.SetFloat3(name, element, 1.0f, 2.0f, 3.0f);
                shader.SetFloat4(name, element, 1.0f, 2.0f, 3.0f, 4.0f);
                shader.SetFloat4x3(name, element, Coords::Identity());
                shader.SetFloat4x4(name, element, values);
                shader.SetTexture(name, element, nullptr);
            }
        }
        shader.Begin();
        shader.Render("object");
        shader.End();
        shader.End();
        FUZZ_CHECK(shader.GetNestingLevel() == 0);
    }
    FUZZ_CHECK(!shader.Begin(static_cast<unsigned>(shader.GetStyleCount())));
    return 0;
}
