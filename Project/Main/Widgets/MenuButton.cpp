/*
 * Runs a menu button with three images, a localized caption and two sounds, working either as a
 * push button or as a toggle. HandleMouseEvent keeps hover and checked up to date and tells the
 * listeners, while Render only reads those flags to choose an image. For a push button checked
 * means held down; for a toggle it is the lasting on state. Textures and sounds are acquired in
 * the constructor and released in the destructor.
 */
#include "Main/Widgets/MenuButton.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Windows/SplitNamePattern.h"
#include "Main/Widgets/MenuControlResources.h"

namespace GAME {

namespace {

SoundPak* CreateSound(const char* record)
{
    // A missing or empty record gives null, which PlaySound treats as silence.
    if (record == nullptr || record[0] == '\0' || ObjectManager::Get() == nullptr)
        return nullptr;
    return ObjectManager::Get()->CreateObjectFromFile<SoundPak>(record);
}

void DestroySound(SoundPak*& sound)
{
    if (sound != nullptr && ObjectManager::Get() != nullptr)
        ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    // The pointer is passed by reference so that the member itself is cleared and cannot be
    // destroyed twice.
    sound = nullptr;
}

Rect WholeTexture(const GraphicsTexture* texture)
{
    return Rect(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

} // namespace

MenuButton::MenuButton(MenuControl* parent, const char* textTag, const char* texturePattern, const char* fontName,
                       float fontSize_, const Color& colour_, float x, float y, const char* clickSoundRecord,
                       const char* rolloverSoundRecord, bool toggle, bool textFilter, int textOffsetX)
    : MenuControl(parent), toggle(toggle), textFilter(textFilter), textOffsetX(textOffsetX)
{
    colour = colour_;
    // The shadow depends on the red component alone: 0.6 turns it on, while 0.5 exactly does not.
    dropShadow = colour_.red > 0.5f;
    if (texturePattern != nullptr && MenuGraphics() != nullptr) {
        std::string prefix;
        std::string suffix;
        // One pattern names all three images: prefix "play" and suffix ".tex" load "playUp.tex",
        // "playOver.tex" and "playDown.tex".
        SplitNamePattern(texturePattern, prefix, suffix);
        upTexture = MenuGraphics()->LoadTexture(prefix + "Up" + suffix);
        overTexture = MenuGraphics()->LoadTexture(prefix + "Over" + suffix);
        downTexture = MenuGraphics()->LoadTexture(prefix + "Down" + suffix);
    }
    float width = 0.0f;
    float height = 0.0f;
    // The up image alone sets the clickable size; the other two are stretched into the same
    // rectangle.
    if (upTexture != nullptr) {
        width = static_cast<float>(upTexture->GetWidth());
        height = static_cast<float>(upTexture->GetHeight());
    }
    // The parent's position is added once, here, so rect can be compared directly with mouse
    // coordinates and drawn without an offset.
    rect = Rect(x + (parent != nullptr ? parent->GetPosition().x : 0.0f),
                y + (parent != nullptr ? parent->GetPosition().y : 0.0f), width, height);
    SetTextTag(textTag);
    LoadFont(fontName);
    fontSize = fontSize_;
    clickSound = CreateSound(clickSoundRecord);
    rolloverSound = CreateSound(rolloverSoundRecord);
}

MenuButton::~MenuButton()
{
    if (MenuGraphics() != nullptr)
        for (const GraphicsTexture* texture : {upTexture, overTexture, downTexture})
            if (texture != nullptr)
                MenuGraphics()->UnloadTexture(texture);
    DestroySound(clickSound);
    DestroySound(rolloverSound);
}

void MenuButton::SetTextTag(const char* tag)
{
    // A null tag keeps the current text, while a tag that yields no translation empties it and
    // Render then draws no caption.
    if (tag == nullptr)
        return;
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* localized = localization != nullptr ? localization->Localize(tag) : nullptr;
    text = localized != nullptr ? localized : u"";
}

float MenuButton::GetWidthWithText() const
{
    const float textWidth =
        font != nullptr ? static_cast<float>(font->GetTextWidth(text, static_cast<int>(fontSize),
                                                               RenderFontStyleNormal))
                        : 0.0f;
    return textWidth + rect.width;
}

void MenuButton::AddListener(MenuButtonListener* listener)
{
    // Duplicates are not filtered: a listener added twice is told twice, and RemoveListener takes
    // out one entry per call.
    listeners.push_back(listener);
}

void MenuButton::RemoveListener(MenuButtonListener* listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

void MenuButton::TellListeners()
{
    // A copy: a listener may add or remove listeners while it is told.
    const std::vector<MenuButtonListener*> told = listeners;
    // A listener removed during the round is still told from the copy, so it must stay alive until
    // the round ends.
    for (MenuButtonListener* listener : told)
        if (listener != nullptr)
            listener->OnButtonEvent(this);
}

void MenuButton::PlaySound(SoundPak* sound) const
{
    if (sound == nullptr || !visible)
        return;
    sound->EnablePauseHack();
    sound->Play2D(true);
}

bool MenuButton::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    if (rect.Contains(Vec2(event.x, event.y))) {
        // The sound plays only on entering, not on each move inside the button.
        if (!hover) {
            hover = true;
            PlaySound(rolloverSound);
        }
    } else {
        // Leaving cancels a push button's press, so releasing outside reports nothing, and neither
        // does coming back with the mouse button still held. A toggle keeps its state.
        hover = false;
        if (!toggle)
            checked = false;
    }
    switch (event.type) {
    case InputDevice::MouseEvent::TypeLeftDown:
        // hover was just updated from this event's own position, so a click counts even without a
        // mouse move before it.
        if (!hover)
            return false;
        PlaySound(clickSound);
        if (toggle) {
            checked = !checked;
            TellListeners();
        } else {
            // A push button is only armed here; its listeners hear of it on release.
            checked = true;
        }
        return true;
    case InputDevice::MouseEvent::TypeLeftUp:
        if (!checked || !hover)
            return false;
        // Cleared before the listeners are told, so they find the push button already released.
        if (!toggle)
            checked = false;
        TellListeners();
        return true;
    default:
        return false;
    }
}

void MenuButton::Render(GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    const GraphicsTexture* image = upTexture;
    // Pressed wins over hover, so a toggle that is on keeps its down image under the mouse. If the
    // chosen image did not load, none is drawn in its place, but the caption still is.
    if (checked && visible)
        image = downTexture;
    else if (hover && visible)
        image = overTexture;
    // A button that is not visible is still drawn, dimmed: the image at half brightness, the
    // caption at half opacity.
    const float intensity = visible ? 1.0f : 0.5f;
    if (image != nullptr)
        canvas->RenderRect(rect, WholeTexture(image), image, Color(intensity, intensity, intensity, 1.0f));
    if (text.empty() || font == nullptr)
        return;
    float x = rect.x + rect.width * 0.5f + static_cast<float>(textOffsetX);
    float y = rect.y + rect.height * 0.5f;
    // The caption's centre shifts one pixel right and down while the down image shows: from 200,
    // 50 to 201, 51.
    if (checked && visible) {
        x += 1.0f;
        y += 1.0f;
    }
    canvas->RenderText(static_cast<int>(x), static_cast<int>(y), Color(colour.red, colour.green, colour.blue, intensity),
                       text.c_str(), font, static_cast<int>(fontSize), GraphicsCanvas::XAlignCenter,
                       GraphicsCanvas::YAlignCenter, dropShadow, 1, RenderFontStyleNormal, textFilter);
}

} // namespace GAME
