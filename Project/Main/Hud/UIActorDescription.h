#pragma once

#include <cstdint>
#include <string>

#include "Engine/Display/InputDevice.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vec2.h"
#include "Main/Hud/UISplitBar.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIFrame.h"
#include "Main/Widgets/InGame/UITextBox.h"

namespace GAME {

class Actor;
class GraphicsCanvas;

// The box the in-game screen shows for the actor under the mouse: its name
// and description in a frame and, for monsters and players, a strip under it
// with the level and the health and mana bars. It turns see-through while the
// mouse lies on it, so that it does not hide what is behind it.
class UIActorDescription
{
public:
    static constexpr const char* kNameStyle = "Records/UI/FontStyles/ActorDescriptionName.dbr";
    static constexpr const char* kLevelStyle = "Records/UI/FontStyles/ActorDescriptionLevel.dbr";
    static constexpr float kFadedOpacity = 0.3f;
    static constexpr int kFadeTimeMs = 250;
    static constexpr int kBarWidth = 108;
    static constexpr int kMiddleWidth = 100;
    static constexpr int kLevelBoxWidth = 18;

    UIActorDescription();
    UIActorDescription(const UIActorDescription&) = delete;
    UIActorDescription& operator=(const UIActorDescription&) = delete;

    void SetActor(uint32_t objectId) { actorId = objectId; }
    uint32_t GetActor() const { return actorId; }
    void SetMousePosition(float x, float y) { anchor = Vec2(x, y); }
    const Vec2& GetMousePosition() const { return anchor; }
    // Non-player characters show their name alone.
    void SetNameOnly(bool value) { nameOnly = value; }
    bool IsNameOnly() const { return nameOnly; }
    // The name box's background colour; its alpha becomes the background
    // alpha of every description box.
    void LoadColors(const std::string& recordName);
    void SetFaded(bool value);
    bool IsFaded() const { return faded; }
    bool HitTest(const InputDevice::MouseEvent& event, const Vec2& anchorPoint);
    // The strip's width: its pieces plus the middle's 100 pixels.
    int GetWidth() const;

    void Update(int milliseconds);
    void Render(GraphicsCanvas& canvas, const Vec2& anchorPoint);

    // The opacity the box is drawn with now, and whether it is drawn tinted.
    float GetOpacity() const;
    bool IsTinted() const;
    static float GetBackgroundAlpha();

    UITextBox& GetNameBox() { return nameBox; }
    UITextBox& GetLevelBox() { return levelBox; }
    UISplitBar& GetHealthBar() { return healthBar; }
    UISplitBar& GetManaBar() { return manaBar; }
    UIFrame& GetFrame() { return frame; }

private:
    Actor* FindActor() const;
    Rect FrameRect(const Vec2& anchorPoint);
    void DrawPiece(GraphicsCanvas& canvas, UIBitmap& piece, float x, float y, bool tinted, const Color& tint);
    void RenderBars(GraphicsCanvas& canvas, Actor& actor, float x2, float y0, bool tinted, const Color& tint);

    UIFrame frame;
    UITextBox nameBox;
    UITextBox levelBox;
    UIBitmap bevel;
    UIBitmap rightBevel;
    UIBitmap levelLeft;
    UIBitmap levelRight;
    UIBitmap fillerLeft;
    UIBitmap fillerRightPlayer;
    UIBitmap fillerRightOther;
    UIBitmap smallLeft;
    UIBitmap smallRight;
    UISubBitmap smallMiddle;
    UISplitBar healthBar;
    UISplitBar manaBar;
    uint32_t actorId = 0;
    Vec2 anchor;
    bool nameOnly = false;
    bool faded = false;
    bool fadingIn = false;
    bool fadingOut = false;
    int fadeTimeMs = kFadeTimeMs;
    int fadeElapsedMs = 0;
};

} // namespace GAME
