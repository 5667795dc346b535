#pragma once

#include <map>
#include <memory>
#include <string>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Math/Color.h"
#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class GraphicsFont;
class LoadTable;

// A text style from a text-style record: the font and how to draw with it.
struct FontStyle
{
    static constexpr const char* kDefaultFontName = "Fonts/Albertus MT.fnt";

    // A reference on the font resource, held as long as the style lives; null
    // without a graphics engine.
    const GraphicsFont* font = nullptr;
    std::string fontName = kDefaultFontName;
    // Alpha is always 1.
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // Line height in pixels (the overlays also take it as their line height).
    int size = 16;
    RenderFontStyle style = RenderFontStyleNormal;
    bool dropShadow = false;
    int shadowDistance = 1;
    bool filter = false;
};

// The text styles by record name, each computed on its first use from its
// record and the screen height, and kept until the manager is destroyed.
class StyleManager : public Singleton<StyleManager>
{
public:
    // Below this screen height sizes and shadow distances are scaled down.
    static constexpr int kLayoutHeight = 768;

    // Never null: the same style for the same record name every time.
    FontStyle* GetStyle(const std::string& record);
    // The style of an existing record (loaded on first use) or one already
    // held; null when there is no such record (or it holds no field).
    FontStyle* FindStyle(const std::string& record);
    // Computes the record's style again; a style of that name already handed
    // out is refreshed in place, so pointers to it stay valid.
    void LoadStyle(const std::string& record);

private:
    friend class Singleton<StyleManager>;

    StyleManager() = default;
    ~StyleManager();

    // The caller holds the lock.
    FontStyle* LoadStyleLocked(const std::string& record);

    CriticalSection lock;
    std::map<std::string, std::unique_ptr<FontStyle>> styles;
};

} // namespace GAME
