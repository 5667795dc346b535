/*
 * Draws a label in layers: a filled background, the text and then a frame over both. ReadRecord
 * fills the colours, border offsets and frame textures, and Render combines them with the text
 * rectangle and the highlight flag. The text rectangle places all the layers, while the passed
 * offset moves only the frame.
 */
#include "Main/Widgets/InGame/TextBlocks/UISelectableText.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Main/Widgets/InGame/UIFrame.h"

namespace GAME {

UISelectableText::UISelectableText() : frame(std::make_unique<UIFrame>()) {}

// Defined here because the header only declares UIFrame, and unique_ptr needs the complete type to
// delete it.
UISelectableText::~UISelectableText() = default;

void UISelectableText::ReadRecord(const LoadTable& table)
{
    UIText::ReadRecord(table);
    backgroundColor = Color(table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                            table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f));
    highlightColor = Color(table.GetFloat("backgroundHighlightColorRed", 0.0f),
                           table.GetFloat("backgroundHighlightColorGreen", 0.0f),
                           table.GetFloat("backgroundHighlightColorBlue", 0.0f),
                           table.GetFloat("backgroundHighlightColorAlpha", 0.0f));
    const Rect design(table.GetFloat("borderCorrectionOffsetX", 0.0f), table.GetFloat("borderCorrectionOffsetY", 0.0f),
                      table.GetFloat("borderCorrectionOffsetXSize", 0.0f),
                      table.GetFloat("borderCorrectionOffsetYSize", 0.0f));
    // The unscaled values stand unless the interface is downsized; design stays untouched as the
    // source for the scaling.
    borderOffsets = design;
    if (IsUIDownsized())
        ScaleRect(design, borderOffsets, UIScaleAll, true, true);
    frame->ReadTextures(table);
}

void UISelectableText::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    canvas.RenderRect(textRect, highlighted ? highlightColor : backgroundColor);
    canvas.RenderText(textRect, text.c_str(), styleName, 1.0f, GraphicsCanvas::XAlignCenter,
                      GraphicsCanvas::YAlignCenter);
    // Offsets are added to position and size alike: a text at (100, 50) sized 80 by 20 with
    // offsets (-4, -4, 8, 8) gives a frame at (96, 46) sized 88 by 28.
    frame->SetRect(Rect(borderOffsets.x + textRect.x, borderOffsets.y + textRect.y,
                        borderOffsets.width + textRect.width, borderOffsets.height + textRect.height));
    UIBitmap& upperLeft = frame->GetUpperLeft();
    // The frame moves left and up by its corner's size, cut to whole pixels: a corner 12.7 wide
    // moves it by 12.
    const Rect corner = upperLeft.HasTexture() ? upperLeft.GetScaledRect(false) : Rect();
    frame->Render(canvas,
                  Vec2(offset.x - static_cast<float>(static_cast<int>(corner.width)),
                       offset.y - static_cast<float>(static_cast<int>(corner.height))),
                  1.0f);
}

} // namespace GAME
