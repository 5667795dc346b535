/*
 * Lays out and draws the box that describes an actor: a framed text and, unless nameOnly is set, a
 * strip below it with level, health and mana. Update fetches the text and sizes the name box;
 * HitTest and Render derive their positions from that size through FrameRect, so they reflect the
 * last Update. SetFaded starts a fade, Update advances its clock, and IsTinted and GetOpacity work
 * out the current look from both. The actor is held by id and looked up anew on each use.
 */
#include "Main/Hud/UIActorDescription.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Items/Player.h"

namespace GAME {

namespace {

// Shared by every description box: LoadColors sets it for all of them.
float gActorDescriptionBackgroundAlpha = 1.0f;

// Floor for the life fraction, so that a character at 0 of 500 life still counts as 0.02.
constexpr float kActorDescriptionLowestHealth = 0.02f;

float ActorDescriptionClamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// A maximum of zero or less gives 0 instead of a division by zero.
float ActorDescriptionFraction(float value, float maximum)
{
    return maximum > 0.0f ? value / maximum : 0.0f;
}

// A strip offset in screen pixels: scaled on a downsized screen, then rounded.
float ActorDescriptionOffset(float design, bool horizontal)
{
    float value = design;
    if (IsUIDownsized()) {
        if (horizontal)
            ScaleXValues({&value});
        else
            ScaleYValues({&value});
    }
    return std::round(value);
}

} // namespace

// Gives the fixed parts their textures and styles. The texts stay empty until Update finds an
// actor.
UIActorDescription::UIActorDescription()
    : healthBar(kBarWidth, "UI/UI_GenericSmallBox_Health.tex", "UI/UI_GenericSmallBox_HealthEmpty.tex"),
      manaBar(kBarWidth, "UI/UI_GenericSmallBox_Mana.tex", "UI/UI_GenericSmallBox_ManaEmpty.tex")
{
    frame.GetUpperLeft().SetTexture("UI/UI_GenericBox_UL.tex");
    frame.GetUpperRight().SetTexture("UI/UI_GenericBox_UR.tex");
    frame.GetLowerLeft().SetTexture("UI/UI_GenericBox_LL.tex");
    frame.GetLowerRight().SetTexture("UI/UI_GenericBox_LR.tex");
    frame.GetTop().SetTexture("UI/UI_GenericBox_Top.tex");
    frame.GetBottom().SetTexture("UI/UI_GenericBox_Bottom.tex");
    frame.GetLeft().SetTexture("UI/UI_GenericBox_Left.tex");
    frame.GetRight().SetTexture("UI/UI_GenericBox_Right.tex");

    nameBox.SetStyle(kNameStyle);
    nameBox.SetWordWrap(true);
    nameBox.SetCentered(true, false);
    nameBox.SetText(u"");
    levelBox.SetStyle(kLevelStyle);
    levelBox.SetWordWrap(false);
    levelBox.SetCentered(true, false);
    levelBox.SetText(u"");
    // The constant is a design width, so it is scaled before being cut to whole pixels.
    float levelWidth = static_cast<float>(kLevelBoxWidth);
    if (IsUIDownsized())
        ScaleXValues({&levelWidth});
    levelBox.SetWidth(static_cast<int>(levelWidth), false);

    const std::pair<UIBitmap*, const char*> pieces[] = {
        {&bevel, "UI/UI_GenericBox_Bevel.tex"},
        {&rightBevel, "UI/UI_GenericBox_BevelR.tex"},
        {&levelLeft, "UI/UI_GenericBox_Level.tex"},
        {&levelRight, "UI/UI_GenericBox_Level.tex"},
        {&fillerLeft, "UI/UI_GenericBox_FillerLeft.tex"},
        {&fillerRightPlayer, "UI/UI_GenericBox_FillerRight.tex"},
        {&fillerRightOther, "UI/UI_GenericBox_FillerRight.tex"},
        {&smallLeft, "UI/UI_GenericSmallBox_Left.tex"},
        {&smallRight, "UI/UI_GenericSmallBox_Right.tex"},
        {&smallMiddle, "UI/UI_GenericSmallBox_Middle.tex"},
    };
    for (const auto& [piece, texture] : pieces) {
        // The strip is placed in screen pixels by Render.
        piece->SetNoScale(true, UIScaleAll);
        piece->SetTexture(texture);
    }
    // GetWidth and Render count the middle piece with this same constant, not with its texture
    // width; all three must agree or the pieces after it would be misplaced.
    smallMiddle.SetDrawWidth(kMiddleWidth);
}

// An empty record name gives the same colour as a record without the fields: black with zero
// alpha.
void UIActorDescription::LoadColors(const std::string& recordName)
{
    Color color(0.0f, 0.0f, 0.0f, 0.0f);
    if (!recordName.empty()) {
        ObjectManager* objects = ObjectManager::Get();
        objects->LoadTableFile(recordName);
        const LoadTable& table = objects->GetLoadTable(recordName);
        color = Color(table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                      table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f));
    }
    nameBox.SetBackgroundColor(color);
    // The colour goes to this box alone, but the alpha to all of them, so the last load decides
    // it. Render puts it back whenever a box is drawn untinted.
    gActorDescriptionBackgroundAlpha = color.alpha;
}

float UIActorDescription::GetBackgroundAlpha()
{
    return gActorDescriptionBackgroundAlpha;
}

void UIActorDescription::SetFaded(bool value)
{
    // Asking again for the current state must not restart a running fade.
    if (value == faded)
        return;
    faded = value;
    fadingIn = false;
    fadingOut = false;
    // The clock restarts even in the middle of a fade, so the new one begins at its own starting
    // opacity.
    fadeElapsedMs = 0;
    (value ? fadingOut : fadingIn) = true;
}

// Sum of the pieces that Render sets side by side. The fillers are left out because they are drawn
// over the level pieces.
int UIActorDescription::GetWidth() const
{
    const auto width = [](const UIBitmap& piece) { return static_cast<int>(piece.GetTextureWidth()); };
    return width(rightBevel) + width(bevel) + width(levelLeft) + width(levelRight) + width(smallLeft) +
           width(smallRight) + kMiddleWidth;
}

// Null for id 0 or when the actor is gone, so each caller has to check.
Actor* UIActorDescription::FindActor() const
{
    return actorId != 0 ? ObjectManager::Get()->GetObject<Actor>(actorId) : nullptr;
}

// Fits the frame around the name box and centres it on the anchor: an outer width of 200 at x 500
// starts at 400. The anchor's y is the top edge. Negative box sizes, such as the -1 used for
// unbounded height, count as 0.
Rect UIActorDescription::FrameRect(const Vec2& anchorPoint)
{
    frame.SetRect(Rect(0.0f, 0.0f, static_cast<float>(std::max(nameBox.GetWidth(), 0)),
                       static_cast<float>(std::max(nameBox.GetHeight(), 0))));
    const Rect outer = frame.GetOuterRect();
    const float width = outer.width;
    return Rect(anchorPoint.x - width * 0.5f, anchorPoint.y, width, outer.height);
}

bool UIActorDescription::HitTest(const InputDevice::MouseEvent& event, const Vec2& anchorPoint)
{
    const Vec2 mouse(event.x, event.y);
    const Rect box = FrameRect(anchorPoint);
    if (box.Contains(mouse))
        return true;
    if (nameOnly)
        return false;
    // The strip is a second rectangle under the box, centred on its own width because the box may
    // be wider.
    const float width = static_cast<float>(GetWidth());
    const Rect strip(anchorPoint.x - width * 0.5f, box.y + box.height, width,
                     static_cast<float>(levelLeft.GetTextureHeight()));
    return strip.Contains(mouse);
}

void UIActorDescription::Update(int milliseconds)
{
    // The clock runs before the actor is looked up, so a fade goes on even while there is none.
    fadeElapsedMs += milliseconds;
    // Once the time is up, the faded flag alone decides the look, so fadingOut may stay set.
    if (fadeElapsedMs >= fadeTimeMs)
        fadingIn = false;
    Actor* actor = FindActor();
    if (actor == nullptr)
        return;

    std::u16string text;
    if (const auto* player = DynamicCast<Player>(actor))
        text = player->GetRolloverDescription();
    else if (const auto* merchant = DynamicCast<NpcMerchant>(actor))
        text = merchant->GetRolloverDescription();
    else
        text = actor->GetGameDescription(false, true);
    const auto* character = DynamicCast<Character>(actor);
    if (character != nullptr && DynamicCast<Player>(actor) == nullptr) {
        // On a line of its own, in blue.
        const std::u16string extra = character->GetExtraDescription();
        if (!extra.empty())
            text += u"^n^b" + extra;
    }

    // Unbounded height while laying out; the box is then as high as its lines.
    nameBox.SetHeight(-1, false);
    // Laid out first at screen width to find the widest line, then narrowed to it, but not below
    // the strip's width: with a strip of 150, a widest line of 90 gives 150 and one of 220 gives
    // 220.
    nameBox.SetWidth(GetScreenWidth(), false);
    nameBox.SetText(text);
    const int widest = static_cast<int>(nameBox.GetTextSize().width);
    nameBox.SetWidth(std::max(widest, GetWidth()), false);
    // The line count depends on the wrapping, so this has to follow the final width.
    nameBox.SetHeight(nameBox.GetNumLines() * nameBox.GetFontSize(), false);

    if (character != nullptr) {
        const std::string digits = std::to_string(character->GetCharLevel());
        // Decimal digits have the same values in UTF-16, so copying them one by one is a valid
        // conversion.
        levelBox.SetText(std::u16string(digits.begin(), digits.end()));
    }
}

// Moves in a straight line between kFadedOpacity and 1 during a fade. If the constant were 0.5,
// halfway through would give 0.75 in either direction.
float UIActorDescription::GetOpacity() const
{
    if (!IsTinted())
        return 1.0f;
    if (fadeTimeMs != 0 && fadeElapsedMs < fadeTimeMs) {
        const float progress = static_cast<float>(fadeElapsedMs) / static_cast<float>(fadeTimeMs);
        if (fadingIn)
            return kFadedOpacity + (1.0f - kFadedOpacity) * progress;
        return 1.0f - (1.0f - kFadedOpacity) * progress;
    }
    return kFadedOpacity;
}

// A box fading back in is still tinted although faded is already false. With a fade time of zero
// the look switches at once.
bool UIActorDescription::IsTinted() const
{
    if (fadeTimeMs != 0 && fadeElapsedMs < fadeTimeMs)
        return fadingIn || fadingOut;
    return faded;
}

void UIActorDescription::DrawPiece(GraphicsCanvas& canvas, UIBitmap& piece, float x, float y, bool tinted,
                                   const Color& tint)
{
    if (tinted)
        piece.RenderBlended(canvas, Vec2(x, y), RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, tint);
    else
        piece.Render(canvas, Vec2(x, y), 1.0f);
}

void UIActorDescription::Render(GraphicsCanvas& canvas, const Vec2& anchorPoint)
{
    Actor* actor = FindActor();
    if (actor == nullptr)
        return;
    const bool tinted = IsTinted();
    // Opacity and tint take effect only on the tinted paths; the untinted ones draw with full
    // alpha.
    const float opacity = tinted ? GetOpacity() : kFadedOpacity;
    const Color tint(1.0f, 1.0f, 1.0f, opacity);

    const Rect box = FrameRect(anchorPoint);
    const Vec2 corner(box.x, box.y);
    if (tinted)
        frame.RenderColored(canvas, corner, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, tint);
    else
        frame.Render(canvas, corner);
    if (tinted) {
        nameBox.SetAlpha(opacity);
        nameBox.SetBackgroundAlpha(opacity);
    } else {
        nameBox.SetAlpha(1.0f);
        nameBox.SetBackgroundAlpha(gActorDescriptionBackgroundAlpha);
    }
    // The upper left corner piece sets how far the text is inset from the frame.
    const Rect upperLeft = frame.GetUpperLeft().GetScaledRect(false);
    nameBox.RenderAt(canvas, corner.x + upperLeft.width, corner.y + upperLeft.height);
    if (nameOnly)
        return;

    // The strip starts one pixel inside the frame's lower edge, so the two overlap.
    const float y0 = box.y + box.height - 1.0f;
    // Integer division keeps the offset whole: a width of 151 moves the strip 75 to the left.
    const float x0 = anchorPoint.x - static_cast<float>(GetWidth() / 2);
    const auto widthOf = [](const UIBitmap& piece) { return static_cast<float>(piece.GetTextureWidth()); };
    // Each x is the left edge of the next piece, from bevel to right bevel. The widths added here
    // have to match GetWidth, or the strip would no longer be centred.
    const float x1 = x0 + widthOf(bevel);
    const float x2 = x1 + widthOf(levelLeft);
    const float xMiddle = x2 + widthOf(smallLeft);
    const float xRight = xMiddle + static_cast<float>(kMiddleWidth);
    const float x3 = xRight + widthOf(smallRight);
    DrawPiece(canvas, bevel, x0, y0, tinted, tint);
    DrawPiece(canvas, levelLeft, x1, y0, tinted, tint);
    DrawPiece(canvas, smallLeft, x2, y0, tinted, tint);
    DrawPiece(canvas, smallMiddle, xMiddle, y0, tinted, tint);
    DrawPiece(canvas, smallRight, xRight, y0, tinted, tint);
    DrawPiece(canvas, levelRight, x3, y0, tinted, tint);
    DrawPiece(canvas, rightBevel, x3 + widthOf(levelRight), y0, tinted, tint);

    const bool isPlayer = DynamicCast<Player>(actor) != nullptr;
    RenderBars(canvas, *actor, x2, y0, tinted, tint);

    const float down = ActorDescriptionOffset(1.0f, false);
    const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    // A player's level is shown regardless of the option; for other actors, missing options count
    // as off.
    const bool showLevel = isPlayer || (options != nullptr && options->GetBool(Options::showMonsterLevelOnRollover));
    if (showLevel) {
        // At least 1, since an empty level text would otherwise divide by zero below.
        const size_t digits = std::max<size_t>(levelBox.GetText().size(), 1);
        // Longer numbers start further left: the whole-number division gives an indent of 6 for
        // one digit, 3 for two and 2 for three, before scaling.
        const float in = ActorDescriptionOffset(static_cast<float>(6 / static_cast<int>(digits)), true);
        levelBox.SetAlpha(tinted ? opacity : 1.0f);
        levelBox.RenderAt(canvas, x1 + in, y0 + down);
    } else {
        // Fills the place where the level would stand.
        DrawPiece(canvas, fillerLeft, x1 + ActorDescriptionOffset(3.0f, true), y0 + down, tinted, tint);
    }
    DrawPiece(canvas, isPlayer ? fillerRightPlayer : fillerRightOther, x3 + 3.0f, y0 + 1.0f, tinted, tint);
}

void UIActorDescription::RenderBars(GraphicsCanvas& canvas, Actor& actor, float x2, float y0, bool tinted,
                                    const Color& tint)
{
    // Monsters and players have bars; for other actors it stays null and nothing is drawn. A
    // redirect id that leads to no character leaves the monster's own values in use.
    Character* shown = nullptr;
    if (auto* monster = DynamicCast<Monster>(&actor)) {
        shown = monster;
        // A monster may stand for another character whose values it shows.
        if (const unsigned redirect = monster->GetUIActorDescriptionRedirectId(); redirect != 0)
            if (auto* other = ObjectManager::Get()->GetObject<Character>(redirect))
                shown = other;
    } else if (auto* player = DynamicCast<Player>(&actor)) {
        shown = player;
    }
    if (shown == nullptr)
        return;
    const float life = ActorDescriptionClamp(
        ActorDescriptionFraction(shown->GetCurrentLife(), shown->GetTotalCharAttribute(CharAttributeType_Life)),
        kActorDescriptionLowestHealth, 1.0f);
    // The bar shows life within a display range: with limits of 20 and 80, a quarter of the life
    // gives 0.2 + 0.6 * 0.25 = 0.35. Limits of 0 and 100 leave the fraction unchanged.
    const float lower = shown->GetLowerHealthDisplayPercentage() / 100.0f;
    const float upper = shown->GetUpperHealthDisplayPercentage() / 100.0f;
    healthBar.SetFraction(lower + (upper - lower) * life);
    // Unlike life, mana has no floor, so its bar can be quite empty.
    const float mana = ActorDescriptionClamp(
        ActorDescriptionFraction(shown->GetCurrentMana(), shown->GetTotalCharAttribute(CharAttributeType_Mana)), 0.0f,
        1.0f);
    manaBar.SetFraction(mana);

    const Vec2 healthAt(x2 + 1.0f, y0 + 1.0f);
    // Stacked directly under the health bar, whatever that bar's height.
    const Vec2 manaAt(healthAt.x, healthAt.y + healthBar.GetHeight());
    if (tinted) {
        healthBar.RenderTinted(canvas, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, healthAt, tint);
        manaBar.RenderTinted(canvas, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, manaAt, tint);
    } else {
        healthBar.Render(canvas, healthAt);
        manaBar.Render(canvas, manaAt);
    }
}

} // namespace GAME
