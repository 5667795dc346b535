#pragma once

#include <map>
#include <memory>
#include <string>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"

namespace GAME {

class GraphicsFont;

// A text style from a font style record: the font to draw with and the size
// at which to draw it (the overlays also take it as their line height).
struct FontStyle
{
    const GraphicsFont* font = nullptr;
    float size = 0.0f;
};

// The font styles by record name, each made on its first use and kept until
// the manager is destroyed. No font resources are loaded yet, so a style has
// no font.
class StyleManager : public Singleton<StyleManager>
{
public:
    // Never null: the same style for the same record name every time.
    FontStyle* GetStyle(const std::string& record);

private:
    friend class Singleton<StyleManager>;

    StyleManager() = default;
    ~StyleManager();

    CriticalSection lock;
    std::map<std::string, std::unique_ptr<FontStyle>> styles;
};

} // namespace GAME
