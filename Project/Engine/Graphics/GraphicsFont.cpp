/*
 * Turns font file bytes into a device font and draws or measures text with it. Text goes through
 * one loop that reads it character by character, collects drawable characters into a run, and
 * hands the run to the device font when an inline code, the length limit or the end of the text
 * closes it. Widths come from the same loop with a measuring format, so codes affect drawing and
 * measuring alike. Multi-line widths split the text first and measure each line separately. The
 * device font exists only between a successful Initialize and Destroy.
 */
#include "Engine/Graphics/GraphicsFont.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"

namespace GAME {

namespace {

struct CodeColor
{
    char16_t letter;
    float red, green, blue;
};

// Letters are stored in upper case because GetCodeColor raises the letter before comparing. E, H,
// J, N, Q, U, V, X and Z have no entry, and "^n" relies on that: it is consumed without changing
// the colour.
const CodeColor kCodeColors[] = {
    {'A', 0.5f, 1.0f, 0.831f},    {'B', 0.224f, 0.667f, 0.808f}, {'C', 0.0f, 1.0f, 1.0f},
    {'D', 0.1f, 0.1f, 0.1f},      {'F', 1.0f, 0.411f, 0.705f},   {'G', 0.063f, 0.918f, 0.365f},
    {'I', 0.35f, 0.01f, 0.6f},    {'K', 0.941f, 0.901f, 0.549f}, {'L', 0.57f, 0.797f, 0.0f},
    {'M', 0.5f, 0.0f, 0.0f},      {'O', 0.95f, 0.64f, 0.3f},     {'P', 0.738f, 0.579f, 0.776f},
    {'R', 1.0f, 0.258f, 0.0f},    {'S', 0.6f, 0.6f, 0.6f},       {'T', 0.0f, 1.0f, 0.82f},
    {'W', 1.0f, 1.0f, 1.0f},      {'Y', 1.0f, 0.96f, 0.17f},
};

char16_t ToUpper(char16_t c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 'a' + 'A') : c; }

bool IsLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Text of either width as the unsigned character codes the codes are read in.
char16_t CodeOf(char c) { return static_cast<unsigned char>(c); }
char16_t CodeOf(char16_t c) { return c; }

// The two overloads let the RenderRuns template call one name for both character widths. The
// length is passed explicitly, so the run needs no terminator.
int Draw(RenderFont* font, const std::string& run, float* rect, unsigned format, unsigned color, int size,
         RenderFontStyle style, bool filter)
{
    return font->DrawText(run.data(), static_cast<int>(run.size()), rect, format, color, size, style, filter);
}

int Draw(RenderFont* font, const std::u16string& run, float* rect, unsigned format, unsigned color, int size,
         RenderFontStyle style, bool filter)
{
    return font->DrawTextW(run.data(), static_cast<int>(run.size()), rect, format, color, size, style, filter);
}

// "Fonts/Arial.fnt" → "Arial": the last part of either separator, without
// its extension.
std::string FontNameOf(const std::string& fileName)
{
    std::string name = fileName;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t backslash = name.find_last_of('\\');
    if (backslash != std::string::npos)
        name.erase(0, backslash + 1);
    // Searched only after the directories are gone, so a dot in a folder name can't cut the path.
    // Only the last extension goes: "Fonts/My.Bold.fnt" gives "My.Bold".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool IsOldFormat(const void* data, int size)
{
    static const unsigned char kOldHead[4] = {'F', 'N', 'T', 1};
    return size >= 4 && std::memcmp(data, kOldHead, 4) == 0;
}

} // namespace

GraphicsFont::GraphicsFont(BaseResourceManager* manager, const std::string& fileName, GraphicsEngine* graphics)
    : Resource(manager, fileName, ResourceTypeFont), graphics(graphics)
{
}

GraphicsFont::~GraphicsFont() { Destroy(); }

// A second call while a font is loaded fails and leaves that font in place; Destroy must come
// first. Data of three bytes or fewer, null data or a missing device also fail, without reaching
// CreateFont.
Resource::InitResult GraphicsFont::Initialize(const void* data, int size)
{
    if (renderFont != nullptr)
        return InitResultFailed;
    // The fallback engine is looked up at each load and not stored, so a font built before gEngine
    // exists can still find a device later.
    GraphicsEngine* engine = graphics;
    if (engine == nullptr && gEngine != nullptr)
        engine = gEngine->GetGraphicsEngine();
    RenderDevice* renderDevice = engine != nullptr ? engine->GetRenderDevice() : nullptr;
    if (renderDevice != nullptr && data != nullptr && size > 3)
    {
        const std::string name = FontNameOf(GetFileName());
        if (IsOldFormat(data, size))
        {
            // An old file is not fatal here: its bytes are withheld and the font is requested by
            // name alone, so the result still depends on what CreateFont returns.
            LogLine(LogPriorityError, "Font file '%s' is using the old format.", GetFileName().c_str());
            renderFont = renderDevice->CreateFont(name.c_str(), nullptr, 0);
        }
        else
        {
            renderFont = renderDevice->CreateFont(name.c_str(), data, size);
        }
        // Recorded only on success, so device and renderFont are set together and cleared
        // together.
        if (renderFont != nullptr)
            device = renderDevice;
    }
    return renderFont != nullptr ? InitResultSuccess : InitResultFailed;
}

// Clearing both pointers makes a repeated call harmless, which matters because the destructor
// calls this again after an explicit Destroy.
void GraphicsFont::Destroy()
{
    if (renderFont != nullptr && device != nullptr)
        device->DestroyFont(renderFont);
    renderFont = nullptr;
    device = nullptr;
}

unsigned GraphicsFont::GetSystemMemoryUsage() const
{
    return kObjectMemory + (renderFont != nullptr ? renderFont->GetSystemMemoryUsage() : 0u);
}

unsigned GraphicsFont::GetVideoMemoryUsage() const
{
    return renderFont != nullptr ? renderFont->GetVideoMemoryUsage() : 0u;
}

// Alpha is left alone, so coloured text keeps the transparency the caller asked for. On false the
// colour is unchanged.
bool GraphicsFont::GetCodeColor(char16_t letter, Color& color)
{
    const char16_t upper = ToUpper(letter);
    for (const CodeColor& code : kCodeColors)
    {
        if (code.letter == upper)
        {
            color.red = code.red;
            color.green = code.green;
            color.blue = code.blue;
            return true;
        }
    }
    return false;
}

// Without a global engine, codes are still interpreted; only an engine that reports processing off
// turns them into plain text.
unsigned GraphicsFont::ProcessCharacter(char16_t c, char16_t next, RenderFontStyle& style, Color& color) const
{
    if (gEngine != nullptr && !gEngine->DoCharacterProcessing())
        return CharacterDraw;
    switch (c)
    {
    case '&':
        switch (ToUpper(next))
        {
        case 'B': style = RenderFontStyleBold; return CharacterTakesNext | CharacterEndsRun;
        case 'I': style = RenderFontStyleItalic; return CharacterTakesNext | CharacterEndsRun;
        case 'S': style = RenderFontStyleNormal; return CharacterTakesNext | CharacterEndsRun;
        // An ampersand with no style letter after it is ordinary text, and the next character is
        // read on its own.
        default: return CharacterDraw;
        }
    case '^':
        // "^^" draws one caret; the second starts a code of its own.
        if (next == '^')
            return CharacterDraw;
        // A letter without a colour falls through to the return below: both characters vanish, but
        // the run continues, so "a^xb" is drawn as one run "ab".
        if (IsLetter(next) && GetCodeColor(next, color))
            return CharacterTakesNext | CharacterEndsRun;
        return CharacterTakesNext;
    // Braces are dropped without closing the run.
    case '{':
    case '}': return 0;
    default: return CharacterDraw;
    }
}

template <typename Char>
int GraphicsFont::RenderRuns(std::basic_string_view<Char> text, const Rect& position, unsigned format, int size,
                             const Color& color, bool shadow, int shadowDistance, RenderFontStyle style,
                             bool filter) const
{
    EnsureAvailable();
    RenderFont* font = renderFont;
    if (font == nullptr)
        return 0;

    // Codes write to the pending pair while the run is drawn with the current pair. In "ab^rcd",
    // reading "^r" sets the pending colour and closes the run, so "ab" is drawn in the caller's
    // colour; only then does the new colour become current, for "cd".
    Color currentColor = color, pendingColor = color;
    RenderFontStyle currentStyle = style, pendingStyle = style;
    std::basic_string<Char> run;
    float x = position.x;
    int advance = 0;

    // The early return for a missing font comes before this call, so Begin and End stay paired.
    font->Begin();
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = CodeOf(text[i]);
        const char16_t next = i + 1 < text.size() ? CodeOf(text[i + 1]) : char16_t(0);
        const unsigned flags = ProcessCharacter(c, next, pendingStyle, pendingColor);
        if ((flags & CharacterTakesNext) == 0 && (flags & CharacterDraw) != 0)
            run.push_back(text[i]);
        // A caret as the last character moves i one past the end, which is why the end tests use
        // >= and not equality.
        i += (flags & CharacterTakesNext) != 0 ? 2 : 1;

        const bool ended = i >= text.size();
        // The test follows the append, so a long run is flushed on reaching 511 characters, the
        // device's maximum. The end test also runs when the last character was not drawn, so "ab}"
        // still flushes "ab". Back-to-back codes leave an empty run and cause no draw call.
        if (((flags & CharacterEndsRun) != 0 || run.size() > kMaxRunLength || ended) && !run.empty())
        {
            // Drawn before the text so the text lies on top. Its returned width is ignored,
            // otherwise the run would advance twice. Text at alpha 0.5 gets a shadow at 0.33.
            if (shadow)
            {
                const Color black(0.0f, 0.0f, 0.0f, currentColor.alpha * kShadowAlpha);
                float shadowRect[4] = {x + static_cast<float>(shadowDistance),
                                       position.y + static_cast<float>(shadowDistance), position.width,
                                       position.height};
                Draw(font, run, shadowRect, format, ColorToArgb(black), size, currentStyle, filter);
            }
            // Built anew for each run, since x moves on by the width the previous run returned.
            float rect[4] = {x, position.y, position.width, position.height};
            const int drawn = Draw(font, run, rect, format, ColorToArgb(currentColor), size, currentStyle, filter);
            x += static_cast<float>(drawn);
            advance += drawn;
            run.clear();
        }
        // A code takes effect on the text after it.
        currentColor = pendingColor;
        currentStyle = pendingStyle;
    }
    font->End();
    return advance;
}

int GraphicsFont::RenderString(std::string_view text, const Rect& position, unsigned format, int size,
                               const Color& color, bool shadow, int shadowDistance, RenderFontStyle style,
                               bool filter) const
{
    return RenderRuns(text, position, format, size, color, shadow, shadowDistance, style, filter);
}

int GraphicsFont::RenderString(std::u16string_view text, const Rect& position, unsigned format, int size,
                               const Color& color, bool shadow, int shadowDistance, RenderFontStyle style,
                               bool filter) const
{
    return RenderRuns(text, position, format, size, color, shadow, shadowDistance, style, filter);
}

int GraphicsFont::RenderString(const char* text, const Rect& position, unsigned format, int size, const Color& color,
                               bool shadow, int shadowDistance, RenderFontStyle style, bool filter) const
{
    // A string view must not be built from a null pointer, so null is replaced by an empty view
    // here.
    return RenderString(text != nullptr ? std::string_view(text) : std::string_view(), position, format, size, color,
                        shadow, shadowDistance, style, filter);
}

int GraphicsFont::RenderString(const char16_t* text, const Rect& position, unsigned format, int size,
                               const Color& color, bool shadow, int shadowDistance, RenderFontStyle style,
                               bool filter) const
{
    return RenderString(text != nullptr ? std::u16string_view(text) : std::u16string_view(), position, format, size,
                        color, shadow, shadowDistance, style, filter);
}

// Goes through RenderRuns, so inline codes add no width of their own, and the font's Begin and End
// are called even though nothing is drawn. The shadow distance has no effect with the shadow off.
int GraphicsFont::GetTextWidth(std::string_view text, int size, RenderFontStyle style) const
{
    return RenderString(text, Rect(), RenderFontFormatMeasure, size, Color(1, 1, 1, 1), false, 2, style, false);
}

int GraphicsFont::GetTextWidth(std::u16string_view text, int size, RenderFontStyle style) const
{
    return RenderString(text, Rect(), RenderFontFormatMeasure, size, Color(1, 1, 1, 1), false, 2, style, false);
}

int GraphicsFont::GetTextWidth(const char* text, int size, RenderFontStyle style) const
{
    return GetTextWidth(text != nullptr ? std::string_view(text) : std::string_view(), size, style);
}

int GraphicsFont::GetTextWidth(const char16_t* text, int size, RenderFontStyle style) const
{
    return GetTextWidth(text != nullptr ? std::u16string_view(text) : std::u16string_view(), size, style);
}

// Each line is measured from the normal style, so a "&b" on one line doesn't widen the next.
template <typename Char>
int GraphicsFont::MeasureLines(const GraphicsFont* font, std::basic_string_view<Char> text, int size)
{
    if (font == nullptr)
        return 0;
    int widest = 0;
    auto measure = [&](size_t begin, size_t end) {
        if (end <= begin)
            return;
        // The limit counts raw characters, including those of inline codes.
        const size_t length = std::min(end - begin, kMaxMeasuredLineLength);
        widest = std::max(widest, font->GetTextWidth(text.substr(begin, length), size, RenderFontStyleNormal));
    };
    size_t lineStart = 0;
    size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = CodeOf(text[i]);
        const char16_t next = i + 1 < text.size() ? CodeOf(text[i + 1]) : char16_t(0);
        // Zero can stand for "no break here" because a real line end is at least 1.
        size_t lineEnd = 0;
        if (c == '\n')
            lineEnd = i + 1;
        else if (c == '^' && (next == 'n' || next == 'N'))
            lineEnd = i + 2;
        else if (c == '^' && next == '0')
            lineEnd = i + 1;
        // For "ab^0cd" the break falls at 3, giving "ab^" and "0cd"; for "ab^ncd" it falls at 4,
        // giving "ab^n" and "cd".
        if (lineEnd == 0)
        {
            ++i;
            continue;
        }
        measure(lineStart, lineEnd);
        lineStart = i = lineEnd;
    }
    // Covers the last line, which has no terminator. If the text ended with a break, the range is
    // empty and measure skips it.
    measure(lineStart, text.size());
    return widest;
}

int GraphicsFont::GetStringWidth(const GraphicsFont* font, std::u16string_view text, int size)
{
    return MeasureLines(font, text, size);
}

int GraphicsFont::GetStringWidth(const GraphicsFont* font, std::string_view text, int size)
{
    return MeasureLines(font, text, size);
}

} // namespace GAME
