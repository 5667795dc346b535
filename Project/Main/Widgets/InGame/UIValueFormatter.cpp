/*
 * Resolves a caption's text style by name; a null lookup result replaces the style but leaves the
 * old colour.
 */
#include "Main/Widgets/InGame/UIValueFormatter.h"

#include "Engine/Graphics/StyleManager.h"

namespace GAME {

void UIValueFormatter::SetStyle(const std::string& styleName)
{
    if (styleName.empty())
        return;
    style = StyleManager::Get()->GetStyle(styleName);
    if (style != nullptr)
        color = style->color;
}

} // namespace GAME
