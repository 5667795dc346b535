#include "Main/Hud/TextMeasures.h"

namespace GAME {

float MeasureTextHeight(std::u16string_view text, float size, float spacing)
{
    if (text.empty())
        return 0.0f;
    float height = size;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\n')
        {
            height += size + spacing;
        }
        else if (text[i] == u'^')
        {
            if (i + 1 >= text.size())
                break;
            if (text[i + 1] == u'n' || text[i + 1] == u'N')
                height += size + spacing;
            // The letter (or the second caret of a doubled one) is used up.
            ++i;
        }
    }
    return height;
}

} // namespace GAME
