/*
 * Implements a drop-down list and a variant with colour swatches. The mouse handler opens and
 * closes the list and keeps two indexes: moving over the rows sets hoverIndex, and a press inside
 * the list copies it to selectedIndex and tells the listeners. Render draws the closed box, then
 * the open list, and also sets the list's height, which the mouse handler uses for its hit tests.
 * The colour variant replaces the two drawing steps, RenderItem and RenderSelection, and keeps its
 * colours parallel to the texts.
 */
#include "Main/Widgets/MenuDropBox.h"

#include <algorithm>
#include <cmath>

#include "Engine/Graphics/InterfaceSkin.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuControlResources.h"
#include "Main/Widgets/MenuDropBoxFrame.h"
#include "Main/Widgets/MenuListeners.h"

namespace GAME {

namespace {

Rect Moved(const Rect& rect, const MenuControl* parent)
{
    if (parent == nullptr)
        return rect;
    return Rect(rect.x + parent->GetPosition().x, rect.y + parent->GetPosition().y, rect.width, rect.height);
}

std::u16string Localized(const char* tag)
{
    // A null tag and a tag for which Localize returns null both give an empty string, so the item
    // still takes a row.
    const char16_t* text = tag != nullptr ? LocalizationManager::Instance()->Localize(tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string Widened(const char* text)
{
    return text != nullptr ? LocalizationManager::Instance()->ToWChar(std::string(text)) : std::u16string();
}

} // namespace

MenuDropBox::MenuDropBox(MenuControl* parent, const Rect& box, const char* buttonTextureName, const Rect& button,
                         const SoundDescriptor*, const char* skinFileName)
    : MenuControl(parent)
{
    boxRect = Moved(box, parent);
    buttonRect = Moved(button, parent);
    // The height is provisional: Render replaces it from the item count when it draws the open
    // list.
    listRect = Rect(boxRect.x, boxRect.y + boxRect.height, boxRect.width, boxRect.height);
    buttonTexture = LoadMenuTexture(buttonTextureName);
    buttonSource = TextureRect(buttonTexture);
    skin = std::make_unique<InterfaceSkin>(skinFileName != nullptr ? skinFileName : "");
    const InterfaceSkin::Area* leftEdge = skin->GetArea("DropBoxML");
    const InterfaceSkin::Area* topEdge = skin->GetArea("DropBoxTM");
    // Without both areas the widths stay 0 and the insets are 5 and 3; a left edge 4 wide and a
    // top edge 2 high make them 9 and 5.
    if (leftEdge != nullptr && topEdge != nullptr) {
        frameLeftWidth = leftEdge->region.width;
        frameTopHeight = topEdge->region.height;
    }
    textInsetX = 5.0f + frameLeftWidth;
    textInsetY = 3.0f + frameTopHeight;
    LoadFont(kFontName);
    fontSize = 14.0f;
    colour = Color(1.0f, 1.0f, 1.0f, 1.0f);
    borderSkin = std::make_unique<MenuBorderSkin>(MenuGraphics(), kBorderPattern);
    // The control's own rectangle stays empty: the box lives in its own
    // absolute rectangles.
    rect = Rect();
}

MenuDropBox::~MenuDropBox() { UnloadMenuTexture(buttonTexture); }

void MenuDropBox::AddItem(const std::u16string& text) { items.push_back(text); }

void MenuDropBox::AddItem(const char* text) { items.push_back(Widened(text)); }

void MenuDropBox::AddItemTag(const char* tag) { items.push_back(Localized(tag)); }

void MenuDropBox::AddListener(MenuDropBoxListener* listener) { listeners.push_back(listener); }

void MenuDropBox::RemoveListener(MenuDropBoxListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void MenuDropBox::SetSelectedIndex(int index)
{
    // With three items, 7 becomes 2 and -1 becomes 0. Without items the upper bound is -1 and the
    // outer max still gives 0, which is why the code that reads selectedIndex checks it against
    // the item count.
    selectedIndex = std::max(0, std::min(index, static_cast<int>(items.size()) - 1));
}

std::u16string MenuDropBox::GetSelectedText() const
{
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(items.size()))
        return std::u16string();
    return items[static_cast<size_t>(selectedIndex)];
}

void MenuDropBox::SelectItemByText(const std::u16string& text)
{
    const auto found = std::find(items.begin(), items.end(), text);
    if (found != items.end())
        selectedIndex = static_cast<int>(found - items.begin());
}

bool MenuDropBox::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (!visible)
        return false;
    const Vec2 p(event.x, event.y);
    const bool press = event.type == InputDevice::MouseEvent::TypeLeftDown;
    // Tested before the list, so a press on the box or button of an open list closes it with the
    // selection unchanged.
    if (press && (boxRect.Contains(p) || buttonRect.Contains(p))) {
        open = !open;
        // The reorders change lists that the parents may be walking to deliver this event;
        // returning true below ends those walks before they use their iterators again.
        if (open && parent != nullptr) {
            // The list must lie above everything around it.
            parent->BringChildToFront(this);
            if (parent->GetParent() != nullptr)
                parent->GetParent()->BringChildToFront(parent);
        }
        return true;
    }
    if (!open)
        return false;
    if (press) {
        // A press that gets here closes the list in both cases; one outside it returns false and
        // is offered to the controls below.
        open = false;
        if (!listRect.Contains(p))
            return false;
        // The row is the last one hovered, not computed from the press, so a press on the list's
        // border selects that row too.
        selectedIndex = hoverIndex;
        // Walks a copy, so a listener may add or remove listeners while being told.
        for (MenuDropBoxListener* listener : std::vector<MenuDropBoxListener*>(listeners))
            listener->OnDropBoxEvent(this);
        return true;
    }
    if (event.type == InputDevice::MouseEvent::TypeState && listRect.Contains(p)) {
        // Subtracting 6 and rounding centres the match on the drawn row. With textInsetY 3 and
        // rows of 15, a pointer 40 below the list's top gives d = 31, and 31 / 15 rounds to row 2,
        // whose highlight spans 31 to 46.
        const int d = static_cast<int>(p.y - listRect.y - textInsetY - 6.0f);
        const int row = static_cast<int>(std::nearbyint(static_cast<float>(d) / rowHeight));
        // Past the last row the previous hover stays.
        if (row >= 0 && row < static_cast<int>(items.size()))
            hoverIndex = row;
        return true;
    }
    return false;
}

void MenuDropBox::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    canvas->RenderRect(Rect(boxRect.x + 1.0f, boxRect.y + 1.0f, boxRect.width - 2.0f, boxRect.height - 2.0f),
                       RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, Color(0.0f, 0.0f, 0.0f, 0.75f));
    borderSkin->Render(canvas, boxRect, -1);
    canvas->RenderRect(buttonRect, buttonSource, buttonTexture, Color(1.0f, 1.0f, 1.0f, 1.0f));
    if (open) {
        // Four items with a top edge 3 high give 4 * 15 + 6 + 2 = 68. It is computed at each
        // drawing, so items added while the list is open make it grow.
        listRect.height = static_cast<float>(items.size()) * rowHeight + 2.0f * frameTopHeight + 2.0f;
        RenderDropBoxFrame(skin.get(), listRect, canvas);
        for (size_t i = 0; i < items.size(); ++i) {
            const float x = listRect.x + textInsetX;
            const float y = listRect.y + textInsetY + static_cast<float>(i) * rowHeight;
            RenderItem(static_cast<int>(i), canvas, x, y,
                       Rect(listRect.x + frameLeftWidth, y - 2.0f, listRect.width - 2.0f * frameLeftWidth, rowHeight));
        }
    }
    RenderSelection(canvas);
}

void MenuDropBox::RenderItem(int index, GraphicsCanvas* canvas, float x, float y, const Rect& highlight)
{
    if (canvas == nullptr || index < 0 || index >= static_cast<int>(items.size()))
        return;
    // The highlight comes before the text so that the text lies on top of it.
    if (index == hoverIndex) {
        canvas->RenderRect(highlight, Color(0.0039f, 0.137f, 0.235f, 1.0f));
        const Color line(0.31f, 0.34f, 0.36f, 1.0f);
        canvas->RenderLine(Vec2(highlight.x, highlight.y), Vec2(highlight.x + highlight.width, highlight.y), line);
        canvas->RenderLine(Vec2(highlight.x, highlight.y + highlight.height),
                           Vec2(highlight.x + highlight.width, highlight.y + highlight.height), line);
    }
    canvas->RenderText(Rect(x, y, boxRect.width - 10.0f, boxRect.height), Color(1.0f, 1.0f, 1.0f, 1.0f),
                       items[static_cast<size_t>(index)].c_str(), font, static_cast<int>(fontSize), textAlignment,
                       GraphicsCanvas::YAlignTop, false, 2, RenderFontStyle(0), false);
}

void MenuDropBox::RenderSelection(GraphicsCanvas* canvas)
{
    if (canvas == nullptr || font == nullptr || selectedIndex < 0 ||
        selectedIndex >= static_cast<int>(items.size()))
        return;
    canvas->RenderText(Rect(boxRect.x + textInsetX, boxRect.y + textInsetY, boxRect.width - 10.0f, boxRect.height),
                       colour, items[static_cast<size_t>(selectedIndex)].c_str(), font, static_cast<int>(fontSize),
                       textAlignment, GraphicsCanvas::YAlignTop, false, 2, RenderFontStyle(0), false);
}

MenuColorDropBox::MenuColorDropBox(MenuControl* parent, const Rect& box, const char* buttonTextureName,
                                   const Rect& button, const SoundDescriptor* sound, const char* skinFileName)
    : MenuDropBox(parent, box, buttonTextureName, button, sound, skinFileName)
{
}

void MenuColorDropBox::AddColorItem(const char* text, const Color& colour_)
{
    // The base class's AddItem is named explicitly because this class's override does nothing.
    // Text and colour are appended together, so one index serves both lists.
    MenuDropBox::AddItem(text);
    colours.push_back(colour_);
}

void MenuColorDropBox::AddColorItem(const std::u16string& text, const Color& colour_)
{
    MenuDropBox::AddItem(text);
    colours.push_back(colour_);
}

void MenuColorDropBox::AddColorItemTag(const char* tag, const Color& colour_)
{
    MenuDropBox::AddItemTag(tag);
    colours.push_back(colour_);
}

void MenuColorDropBox::RenderItem(int index, GraphicsCanvas* canvas, float, float, const Rect& highlight)
{
    if (canvas == nullptr || index < 0 || index >= static_cast<int>(colours.size()))
        return;
    canvas->RenderRect(highlight, colours[static_cast<size_t>(index)]);
    // The fill shows the item's own colour, so the hovered row is marked by its two lines alone.
    if (index == hoverIndex) {
        const Color line(0.31f, 0.34f, 0.36f, 1.0f);
        canvas->RenderLine(Vec2(highlight.x, highlight.y), Vec2(highlight.x + highlight.width, highlight.y), line);
        canvas->RenderLine(Vec2(highlight.x, highlight.y + highlight.height),
                           Vec2(highlight.x + highlight.width, highlight.y + highlight.height), line);
    }
}

void MenuColorDropBox::RenderSelection(GraphicsCanvas* canvas)
{
    if (canvas == nullptr || colours.empty() || selectedIndex < 0 ||
        selectedIndex >= static_cast<int>(colours.size()))
        return;
    // Render draws the border before this, so the swatch stays 3 pixels inside the box on each
    // side.
    canvas->RenderRect(Rect(boxRect.x + 3.0f, boxRect.y + 3.0f, boxRect.width - 6.0f, boxRect.height - 6.0f),
                       colours[static_cast<size_t>(selectedIndex)]);
}

} // namespace GAME
