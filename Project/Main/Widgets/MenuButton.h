#pragma once

#include <string>
#include <vector>

#include "Main/Widgets/MenuControl.h"
#include "Main/Widgets/MenuListeners.h"

namespace GAME {

class GraphicsTexture;
class SoundPak;

// The front-end's image button with an optional centred text, hover and click
// sounds and listeners told in registration order. A push button fires on a
// release over it after a press that started over it; a toggle fires on every
// press. Its visible flag is its active flag: an inactive button is drawn at
// half intensity and plays no sounds (a push button still fires).
class MenuButton : public MenuControl
{
public:
    // The pattern's '*' becomes "Up", "Over" and "Down" for the three images;
    // the button is as large as its "Up" image. Sound records may be null or
    // empty.
    MenuButton(MenuControl* parent, const char* textTag, const char* texturePattern, const char* fontName,
               float fontSize, const Color& colour, float x, float y, const char* clickSoundRecord,
               const char* rolloverSoundRecord, bool toggle, bool textFilter, int textOffsetX);
    ~MenuButton() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent&) override { return false; }
    void Update() override {}
    void Render(GraphicsCanvas* canvas) override;

    virtual void AddListener(MenuButtonListener* listener);
    // Removes the first occurrence; nothing when it is not listening.
    virtual void RemoveListener(MenuButtonListener* listener);

    bool IsChecked() const { return checked; }
    // No listener is told.
    void SetChecked(bool value) { checked = value; }
    bool IsHovered() const { return hover; }
    void SetTextTag(const char* tag);
    void SetText(const std::u16string& value) { text = value; }
    const std::u16string& GetText() const { return text; }
    // The text's width in the button's font and size plus the button's width.
    float GetWidthWithText() const;
    bool HasDropShadow() const { return dropShadow; }

protected:
    void TellListeners();
    // Plays the sound when there is one and the button is active.
    void PlaySound(SoundPak* sound) const;

    const GraphicsTexture* upTexture = nullptr;
    const GraphicsTexture* overTexture = nullptr;
    const GraphicsTexture* downTexture = nullptr;
    std::vector<MenuButtonListener*> listeners;
    bool dropShadow = false;
    bool hover = false;
    bool checked = false;
    bool toggle;
    bool textFilter;
    int textOffsetX;
    SoundPak* clickSound = nullptr;
    SoundPak* rolloverSound = nullptr;
    std::u16string text;
};

} // namespace GAME
