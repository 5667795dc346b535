// A font resource over untrusted font bytes and untrusted text: loading either
// makes a device font or fails cleanly, and drawing or measuring any text,
// inline codes and all, stays inside the text and gives a non-negative
// advance. Input: u16 text length, the text, then the font file.
#include <algorithm>

#include <dlfcn.h>

#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/RenderDevice.h"
#include "FuzzSupport.h"
#include "Plugins/RenderNull/NullDeviceControl.h"

using namespace GAME;

namespace {

// The headless device module beside the engine, made once for the process.
GraphicsEngine* Graphics()
{
    static GraphicsEngine* graphics = [] {
        auto* made = new GraphicsEngine();
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        FUZZ_CHECK(made->CreateDevice(nullptr, settings));
        return made;
    }();
    return graphics;
}

// The module's record of calls, emptied for every input.
NullDeviceControl* Control()
{
    static NullDeviceControl* control = []() -> NullDeviceControl* {
        Graphics();
        Dl_info info;
        FUZZ_CHECK(dladdr(reinterpret_cast<void*>(&RenderDevice::GetGenerationForName), &info) != 0);
        std::string path = info.dli_fname;
        path = path.substr(0, path.rfind('/') + 1) + "Null.so";
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        FUZZ_CHECK(module != nullptr);
        auto get = reinterpret_cast<GetNullDeviceControlFunction>(dlsym(module, kGetNullDeviceControlExport));
        FUZZ_CHECK(get != nullptr);
        return get();
    }();
    return control;
}

// True when `part` can be had from `whole` by leaving characters out.
bool IsSubsequence(const std::u16string& part, const std::u16string& whole)
{
    size_t at = 0;
    for (char16_t c : whole)
    {
        if (at < part.size() && part[at] == c)
            ++at;
    }
    return at == part.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Fuzz::Input input(data, size);
    const size_t textLength = std::min<size_t>(input.Byte() | (input.Byte() << 8), input.RestSize());
    const std::string text(reinterpret_cast<const char*>(input.Rest()), textLength);
    const uint8_t* fontBytes = input.Rest() + textLength;
    const int fontSize = static_cast<int>(input.RestSize() - textLength);

    NullDeviceControl* control = Control();
    control->ClearCalls();
    GraphicsFont font(nullptr, "Fonts/Fuzz.fnt", Graphics());
    const Resource::InitResult result = font.Initialize(fontSize > 0 ? fontBytes : nullptr, fontSize);
    FUZZ_CHECK(result == Resource::InitResultSuccess || result == Resource::InitResultFailed);
    FUZZ_CHECK((result == Resource::InitResultSuccess) == (font.GetRenderFont() != nullptr));

    // The same characters as 16-bit text, and the low half of them: codes
    // below 128 read the same in either width.
    std::u16string wide;
    std::string ascii;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(text[i]) | (static_cast<uint8_t>(text[i + 1]) << 8)));
    for (char c : text)
        ascii.push_back(static_cast<char>(c & 0x7F));

    const Rect at(1.0f, 2.0f, 300.0f, 40.0f);
    for (int style = 0; style < 4; ++style)
    {
        const auto fontStyle = static_cast<RenderFontStyle>(style);
        const int drawn = font.RenderString(text, at, RenderFontFormatDraw, style * 7, Color(0.5f, 0.25f, 1, 0.5f),
                                            style % 2 == 0, style, fontStyle, style > 1);
        FUZZ_CHECK(drawn >= 0);
        control->ClearCalls();
        FUZZ_CHECK(font.RenderString(wide, at, RenderFontFormatDraw, 0, Color(1, 1, 1, 1), true, 2, fontStyle,
                                     false) >= 0);
        // Runs of at most 511 characters, shadows apart (alpha below 1)
        // drawing the text's characters in order.
        std::u16string runs;
        for (const NullDeviceCall& call : control->GetCalls("Font::DrawTextW"))
        {
            FUZZ_CHECK(!call.text.empty() && call.text.size() <= GraphicsFont::kMaxRunLength + 1);
            if ((static_cast<uint32_t>(call.values[5]) >> 24) == 0xFF)
                runs += call.text;
        }
        FUZZ_CHECK(IsSubsequence(runs, wide));
        FUZZ_CHECK(font.GetTextWidth(ascii, 11, fontStyle) ==
                   font.GetTextWidth(std::u16string(ascii.begin(), ascii.end()), 11, fontStyle));
        if (font.GetRenderFont() == nullptr)
            FUZZ_CHECK(drawn == 0);
    }
    return 0;
}
