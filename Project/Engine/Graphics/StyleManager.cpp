/*
 * Turns text-style records into font styles and hands out pointers to them that stay valid until
 * the manager goes. A lookup takes the lock and searches the map; on a miss LoadStyleLocked reads
 * the record through ReadStyle, scales it to the screen height, takes a font reference and stores
 * the result. Loading a name again overwrites the stored object instead of replacing it, and the
 * destructor gives the font references back.
 */
#include "Engine/Graphics/StyleManager.h"

#include <cmath>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

namespace {

GraphicsEngine* GetGraphics() { return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr; }

// ⌈value × height / 768⌉.
int ScaleToHeight(int value, int height)
{
    // At a height of 600 a size of 16 gives 12.5 and so 13. Rounding up keeps a shadow distance of
    // 1 from dropping to 0.
    return static_cast<int>(std::ceil(static_cast<double>(value) * height / StyleManager::kLayoutHeight));
}

// Fills everything but the font from the record.
void ReadStyle(const LoadTable& table, int screenHeight, FontStyle& style)
{
    // A special font from the localization replaces the record's font name, whatever the record
    // says.
    const std::string specialFont = LocalizationManager::Instance()->GetSpecialFont();
    style.fontName =
        !specialFont.empty() ? specialFont : std::string(table.GetValue("fontName", FontStyle::kDefaultFontName));
    style.size = table.GetInt("fontSize", 16);
    style.shadowDistance = table.GetInt("fontShadowDistance", 1);

    // A height of 0, passed when there is no graphics engine, leaves the sizes unscaled; taller
    // screens do not enlarge them either.
    if (screenHeight > 0 && screenHeight < StyleManager::kLayoutHeight)
    {
        style.size = ScaleToHeight(style.size, screenHeight);
        style.shadowDistance = ScaleToHeight(style.shadowDistance, screenHeight);
        const int minimumSize = table.GetInt("lowResMinimumFontSize", 12);
        // A size of 12 at height 600 scales to 10, below the default minimum of 12, so the style
        // gets size 12 and the low-resolution font. Without that key in the record, the name
        // chosen above stays.
        if (style.size < minimumSize)
        {
            const char* key = LocalizationManager::Instance()->IsEnglish() ? "lowResFontName" : "lowResFontNameForeign";
            const std::string current = style.fontName;
            style.fontName = table.GetValue(key, current.c_str());
            style.size = minimumSize;
        }
    }

    style.color = Color(table.GetFloat("fontColorRed", 1.0f), table.GetFloat("fontColorGreen", 1.0f),
                        table.GetFloat("fontColorBlue", 1.0f), 1.0f);
    style.dropShadow = table.GetBool("fontDropShadow", false);
    const bool bold = table.GetBool("fontAttribBold", false);
    const bool italic = table.GetBool("fontAttribItalic", false);
    style.style = bold && italic ? RenderFontStyleBoldItalic
                  : bold         ? RenderFontStyleBold
                  : italic       ? RenderFontStyleItalic
                                 : RenderFontStyleNormal;
    style.filter = table.GetBool("fontFilter", false);
}

} // namespace

FontStyle* StyleManager::GetStyle(const std::string& record)
{
    TraceEngineCall("StyleManager::GetStyle");
    CriticalSectionLock guard(lock);
    auto found = styles.find(record);
    if (found != styles.end())
        return found->second.get();
    // Loaded under the same lock as the search, so two threads asking for a new name cannot both
    // create it.
    return LoadStyleLocked(record);
}

FontStyle* StyleManager::FindStyle(const std::string& record)
{
    CriticalSectionLock guard(lock);
    auto found = styles.find(record);
    // A held style is returned before the record is checked, so defaults that GetStyle stored for
    // a missing record are found here too.
    if (found != styles.end())
        return found->second.get();
    // A missing record reads as an empty table: a record with no fields is no style.
    const LoadTable* table = record.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr || table->GetFields().empty())
        return nullptr;
    return LoadStyleLocked(record);
}

void StyleManager::LoadStyle(const std::string& record)
{
    CriticalSectionLock guard(lock);
    LoadStyleLocked(record);
}

FontStyle* StyleManager::LoadStyleLocked(const std::string& record)
{
    // A record that does not exist gives a style of all the defaults.
    static const LoadTable kEmptyTable;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    GraphicsEngine* graphics = GetGraphics();

    FontStyle computed;
    ReadStyle(table != nullptr ? *table : kEmptyTable, graphics != nullptr ? graphics->GetHeight() : 0, computed);
    // Taken before the old reference is released below, so a font that both versions share keeps a
    // reference throughout.
    computed.font = graphics != nullptr ? graphics->LoadFont(computed.fontName) : nullptr;

    std::unique_ptr<FontStyle>& stored = styles[record];
    if (!stored)
    {
        stored = std::make_unique<FontStyle>(std::move(computed));
        return stored.get();
    }
    // Refreshed in place: the old style's font reference goes, the new one's
    // was taken above.
    const GraphicsFont* oldFont = stored->font;
    *stored = std::move(computed);
    if (graphics != nullptr)
        graphics->UnloadFont(oldFont);
    return stored.get();
}

StyleManager::~StyleManager()
{
    TraceEngineCall("StyleManager::~StyleManager");
    GraphicsEngine* graphics = GetGraphics();
    for (auto& [name, style] : styles)
    {
        // Without a graphics engine there is nothing to return the references to, and the pointers
        // are only cleared.
        if (graphics != nullptr)
            graphics->UnloadFont(style->font);
        style->font = nullptr;
    }
    styles.clear();
}

} // namespace GAME
