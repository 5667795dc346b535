/*
 * Runs the buttons of the interface: faces, sounds, pressed state, hover, and the text on labelled
 * ones. A record is read first and its values are then passed to the setters; HandleMouseEvent
 * records the hover that DrawFaces uses to pick a face, while Press, Release and Select change the
 * pressed state. The button keeps its own position and size in screen units but hands design
 * positions to its faces, which scale themselves when drawn. Drawing stores the offset that hit
 * tests and rollovers need later.
 */
#include "Main/Widgets/InGame/UIButton.h"

#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Widgets/InGame/UITextBox.h"

namespace GAME {

namespace {

const Color kRechargeShade(0.0f, 0.0f, 0.0f, 0.6f);

std::u16string LocalizeTag(const std::string& tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Returns a reference to the object manager's table, not a copy, after making sure that the record
// has been loaded.
const LoadTable& LoadRecord(const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    return objects->GetLoadTable(recordName);
}

} // namespace

// An empty record name makes SetSound destroy the old sound and create none.
UIButton::~UIButton()
{
    SetSound(upSound, std::string());
    SetSound(downSound, std::string());
}

// The sound is passed as a reference to the field, which is cleared before the new object is
// created and so never points at the destroyed one.
void UIButton::SetSound(SoundPak*& sound, const std::string& recordName)
{
    if (sound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    sound = nullptr;
    if (!recordName.empty())
        sound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(recordName);
}

void UIButton::SetUpSound(const std::string& recordName) { SetSound(upSound, recordName); }

void UIButton::SetDownSound(const std::string& recordName) { SetSound(downSound, recordName); }

void UIButton::PlaySound(SoundPak* sound)
{
    if (sound == nullptr)
        return;
    sound->EnablePauseHack();
    sound->Play2D(true);
}

// The faces scale on their own, so they need the same setting; otherwise the image and the hit
// area would drift apart.
void UIButton::SetNoScale(bool value, int parts)
{
    UIWidget::SetNoScale(value, parts);
    upFace.SetNoScale(value, parts);
    downFace.SetNoScale(value, parts);
    focusFace.SetNoScale(value, parts);
    disabledFace.SetNoScale(value, parts);
}

void UIButton::SetPosition(const Vec2& design)
{
    position = design;
    if (IsUIDownsized()) {
        Rect scaled(position.x, position.y, size.x, size.y);
        ScaleRect(Rect(scaled), scaled, UIScalePosition, false, true);
        position = Vec2(scaled.x, scaled.y);
    }
    // The faces get the design position, not the scaled one, because ScreenRect scales it at each
    // draw; passing position would scale it twice.
    upFace.SetPosition(design);
    downFace.SetPosition(design);
    focusFace.SetPosition(design);
    disabledFace.SetPosition(design);
}

// Moves the faces but does not resize them; the given width and height only set the button's own
// area, in screen units.
void UIButton::SetRect(const Rect& design)
{
    SetPosition(Vec2(design.x, design.y));
    size = Vec2(design.width, design.height);
    if (IsUIDownsized()) {
        Rect scaled(position.x, position.y, size.x, size.y);
        ScaleRect(Rect(design), scaled, UIScaleWidth | UIScaleHeight, false, true);
        size = Vec2(scaled.width, scaled.height);
    }
}

void UIButton::SetUpFace(const std::string& name)
{
    upFace.SetTexture(name);
    const Rect face = downFace.GetScaledRect(true);
    size = Vec2(face.width, face.height);
}

// The button's area follows the down face on the screen. An empty name keeps the face's former
// size, which is 32 by 32 design units at first.
void UIButton::SetDownFace(const std::string& name)
{
    downFace.SetTexture(name);
    const Rect face = downFace.GetScaledRect(true);
    size = Vec2(face.width, face.height);
}

// With showFace false the button refuses presses but is drawn with its normal faces.
void UIButton::SetDisabled(bool value, bool showFace)
{
    disabled = value;
    showDisabledFace = showFace;
}

void UIButton::ScaleSize(float factor)
{
    size = Vec2(size.x * factor, size.y * factor);
    upFace.ScaleSize(factor);
    downFace.ScaleSize(factor);
    focusFace.ScaleSize(factor);
    disabledFace.ScaleSize(factor);
}

// A null "only" addresses any button, otherwise just that one reacts, so the same call can be made
// on several buttons. A button that is already down returns early and does not repeat its sound.
void UIButton::Press(UIButton* only, bool playSound)
{
    if (disabled || pressed || (only != nullptr && only != this))
        return;
    pressed = true;
    if (playSound)
        PlaySound(downSound);
}

// A button disabled while pressed stays down here; Select can still raise it.
void UIButton::Release(UIButton* only, bool playSound)
{
    if (disabled || !pressed || (only != nullptr && only != this))
        return;
    pressed = false;
    if (playSound)
        PlaySound(upSound);
}

// Called with the same chosen button on each member of a set, this leaves that one down and raises
// the others. If the chosen button is disabled, it is treated like the others.
void UIButton::Select(UIButton* chosen, bool playSound)
{
    if (chosen == this && !disabled) {
        if (!pressed) {
            pressed = true;
            if (playSound)
                PlaySound(downSound);
        }
        return;
    }
    // Otherwise a pressed button goes up, even a disabled one.
    if (pressed) {
        pressed = false;
        if (playSound)
            PlaySound(upSound);
    }
}

// Uses the offset of the last draw unless told otherwise; a caller whose offset is already
// complete must pass true, or the offset counts twice. The test is rectangular even for circular
// buttons.
bool UIButton::HitTest(const Vec2& point, bool ignoreLastOffset, const Vec2& offset) const
{
    Vec2 origin = position + offset;
    if (!ignoreLastOffset)
        origin = origin + lastOffset;
    return Rect(origin.x, origin.y, size.x, size.y).Contains(point);
}

// An invisible button is not drawn but still takes the mouse; a hidden one does neither.
bool UIButton::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (hidden)
        return false;
    mouseOver = false;
    Rect r = GetButtonRect();
    r.x += offset.x;
    r.y += offset.y;
    const Vec2 point(event.x, event.y);
    // A circular button is never tested against its rectangle.
    mouseOver = isCircular ? r.ContainsInCircle(point) : r.Contains(point);
    if (mouseOver && taker != nullptr)
        *taker = this;
    return mouseOver;
}

// The first matching state wins: pressed, disabled with its face, highlighted, hovered, then up. A
// pressed button therefore shows its down face even while disabled.
void UIButton::DrawFaces(GraphicsCanvas& canvas, const Vec2& offset, float alpha, bool blended,
                         RenderBlendFactor source, RenderBlendFactor destination, const Color& color)
{
    // In blended mode faceAlpha is ignored, and the colour's own alpha counts.
    auto draw = [&](UIBitmap& face, float faceAlpha) {
        if (blended)
            face.RenderBlended(canvas, offset, source, destination, color);
        else
            face.Render(canvas, offset, faceAlpha);
    };
    if (pressed) {
        // The pressed face is always opaque.
        draw(downFace, 1.0f);
    } else if (disabled && showDisabledFace) {
        if (disabledFace.HasTexture()) {
            draw(disabledFace, alpha);
        } else {
            // Without a disabled texture the up face is shown with the recharge wipe over it.
            draw(upFace, alpha);
            RenderRechargeWipe(canvas, offset);
        }
    } else if (highlighted) {
        draw(focusFace, alpha);
    } else if (mouseOver) {
        // Without a focus texture, or when disabled, hovering keeps the up face.
        if (focusFace.HasTexture() && !disabled) {
            draw(focusFace, alpha);
        } else {
            draw(upFace, alpha);
            // Adds half of the face onto itself: at full alpha an opaque texel of 0.4 becomes 0.4
            // + 0.2 = 0.6.
            if (HighlightOnHover())
                upFace.RenderBlended(canvas, offset, RenderBlendSourceAlpha, RenderBlendOne,
                                     Color(0.5f, 0.5f, 0.5f, blended ? 1.0f : alpha));
        }
    } else if (blended) {
        upFace.RenderBlended(canvas, offset, source, destination, color);
    } else {
        upFace.RenderBlended(canvas, offset, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha,
                             Color(1.0f, 1.0f, 1.0f, alpha));
    }
}

void UIButton::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (hidden || invisible)
        return;
    DrawFaces(canvas, offset, alpha, false, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, Color());
    // Stored only when the button was drawn; HitTest and GetRollover find its place on the screen
    // with it.
    lastOffset = offset;
}

void UIButton::RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                             RenderBlendFactor destination, const Color& color)
{
    if (hidden || invisible)
        return;
    DrawFaces(canvas, offset, color.alpha, true, source, destination, color);
    lastOffset = offset;
}

void UIButton::RenderRechargeWipe(GraphicsCanvas& canvas, const Vec2& offset)
{
    // The rectangle goes in without the offset, which is a separate argument; adding it here would
    // move the wipe twice.
    canvas.RenderSquareRadialWipeEffect(Rect(position.x, position.y, size.x, size.y), offset, kRechargeShade,
                                        rechargeFraction);
}

// Returns the table so that a derived loader can read its further fields, or null for an empty
// name, in which case the button is unchanged.
const LoadTable* UIBitmapButton::ReadButtonRecord(const std::string& recordName)
{
    if (recordName.empty())
        return nullptr;
    const LoadTable& table = LoadRecord(recordName);
    const std::string up = table.GetValue("bitmapNameUp", "");
    const std::string down = table.GetValue("bitmapNameDown", "");
    const std::string focus = table.GetValue("bitmapNameInFocus", "");
    const std::string disabledName = table.GetValue("bitmapNameDisabled", "");
    const std::string soundUp = table.GetValue("soundNameUp", "");
    const std::string soundDown = table.GetValue("soundNameDown", "");
    isCircular = table.GetBool("isCircular", false);
    const Vec2 at(static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                  static_cast<float>(table.GetInt("bitmapPositionY", 0)));
    SetUpFace(up);
    // Must follow SetUpFace: both write size, and the last call leaves the size of the newly
    // loaded down face.
    SetDownFace(down);
    SetFocusFace(focus);
    SetDisabledFace(disabledName);
    SetUpSound(soundUp);
    SetDownSound(soundDown);
    SetPosition(at);
    rolloverStyleName = table.GetValue("rolloverStyleName", "");
    textStyleName = table.GetValue("textStyleName", "");
    rolloverTag = table.GetValue("rolloverTag", "");
    return &table;
}

void UIBitmapButton::LoadFromRecord(const std::string& recordName) { ReadButtonRecord(recordName); }

void UIBitmapButton::SetRollover(const std::string& styleName, const std::string& textStyle, const std::string& tag)
{
    rolloverStyleName = styleName;
    textStyleName = textStyle;
    rolloverTag = tag;
}

// In design units, unlike position and size; a hidden button reports an empty rectangle.
Rect UIBitmapButton::GetRect()
{
    return hidden ? Rect() : upFace.GetScaledRect(false);
}

void UIBitmapButton::GetRollover(UIRolloverRequest& request)
{
    // Without a tag the request is left untouched.
    if (rolloverTag.empty())
        return;
    request.styleRecord = rolloverStyleName;
    request.lines.emplace_back(textStyleName, LocalizeTag(rolloverTag), true, 0);
    request.widthMode = UIRolloverRequest::WidthSample;
    request.sampleText = kSampleText;
    request.sampleStyle = textStyleName;
    request.placement = UIRolloverRequest::PlaceAbove;
    // Relies on the last draw, so the anchor follows a moved window only once the button has been
    // rendered there.
    const Vec2 at = lastOffset + position;
    request.anchorRect = Rect(at.x, at.y, size.x, size.y);
}

// A clear background: a label draws its text only.
UIButtonLabel::UIButtonLabel() : label(std::make_unique<UITextBox>(Color(1.0f, 1.0f, 1.0f, 0.0f))) {}

// Defined here, where UITextBox is a complete type, as the unique_ptr has to delete it.
UIButtonLabel::~UIButtonLabel() = default;

// Measures the present text and font, so a later change of either needs another call. A text 80
// wide in size 16 around (100, 50) is placed at (60, 42).
void UIButtonLabel::CenterLabel(const Vec2& center)
{
    const float width = static_cast<float>(label->GetTextWidth(label->GetText()));
    const float fontSize = static_cast<float>(label->GetFontSize());
    label->SetPosition(Vec2(center.x - width / 2.0f, center.y - fontSize / 2.0f));
}

void UIButtonLabel::SetLabelText(const std::u16string& text, const Vec2* center)
{
    label->SetText(text);
    // With a null center the label keeps its old position, even if the new text has another width.
    if (center != nullptr)
        CenterLabel(*center);
}

void UIButtonLabel::SetLabelTag(const std::string& tag, const Vec2* center)
{
    label->SetText(LocalizeTag(tag));
    if (center != nullptr)
        CenterLabel(*center);
}

void UIButtonLabel::SetStyle(const std::string& styleRecord) { label->SetStyle(styleRecord); }

std::u16string UIButtonLabel::GetLabelText() const { return label->GetText(); }

void UITextButton::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = ReadButtonRecord(recordName);
    if (table == nullptr)
        return;
    const std::string tag = table->GetValue("textTag", "");
    // The style comes before the text because SetLabelTag centres with the style's font.
    UIButtonLabel::SetStyle(table->GetValue("style", ""));
    const Vec2 center(position.x + size.x / 2.0f, position.y + size.y / 2.0f);
    SetLabelTag(tag, &center);
}

void UITextButton::SetPosition(const Vec2& design)
{
    UIButton::SetPosition(design);
    const Rect face = upFace.GetScaledRect(true);
    const Vec2 center(position.x + face.width / 2.0f, position.y + face.height / 2.0f);
    // The label has a position of its own and would stay behind if it were not centred again after
    // a move.
    CenterLabel(center);
}

void UITextButton::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    UIButton::Render(canvas, offset, alpha);
    // UIButton::Render has drawn nothing in this case, so drawLabelWhenHidden gives a text without
    // a button.
    if (hidden) {
        if (drawLabelWhenHidden)
            label->Render(canvas, offset, alpha);
        return;
    }
    if (disabled && showDisabledFace) {
        // Grey with the label's own alpha kept. The override stays on until it is switched off,
        // hence the other branch on later draws.
        label->SetColor(Color(0.5f, 0.5f, 0.5f, label->GetAlpha()));
        label->SetColorOverride(true);
    } else {
        label->SetColorOverride(false);
    }
    label->Render(canvas, offset, alpha);
}

// The label takes over just the alpha of the colour, not its tint or the blend factors.
void UITextButton::RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                                 RenderBlendFactor destination, const Color& color)
{
    UIButton::RenderBlended(canvas, offset, source, destination, color);
    if (!hidden)
        label->Render(canvas, offset, color.alpha);
}

// Loads no faces: the area comes from buttonXSize and buttonYSize, and SetRect scales it. Missing
// sizes count as 0.
const LoadTable* UISizedButton::ReadSizedRecord(const std::string& recordName)
{
    if (recordName.empty())
        return nullptr;
    const LoadTable& table = LoadRecord(recordName);
    const std::string soundUp = table.GetValue("soundNameUp", "");
    const std::string soundDown = table.GetValue("soundNameDown", "");
    isCircular = table.GetBool("isCircular", false);
    SetUpSound(soundUp);
    SetDownSound(soundDown);
    SetRect(Rect(static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                 static_cast<float>(table.GetInt("bitmapPositionY", 0)),
                 static_cast<float>(table.GetInt("buttonXSize", 0)), static_cast<float>(table.GetInt("buttonYSize", 0))));
    return &table;
}

void UISizedButton::LoadFromRecord(const std::string& recordName) { ReadSizedRecord(recordName); }

void UISizedTextButton::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = ReadSizedRecord(recordName);
    if (table == nullptr)
        return;
    const std::string tag = table->GetValue("textTag", "");
    // Style first here as well, so that the text is centred with the right font.
    UIButtonLabel::SetStyle(table->GetValue("style", ""));
    useTextBox = table->GetBool("useTextBox", false);
    const Vec2 center(position.x + size.x / 2.0f, position.y + size.y / 2.0f);
    SetLabelTag(tag, &center);
}

// Ignores the given alpha and draws button and label opaque.
void UISizedTextButton::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    UIButton::Render(canvas, offset, 1.0f);
    label->Render(canvas, offset, 1.0f);
}

// HandleMouseEvent asks for this rectangle, so with useTextBox the hover area follows the text.
// HitTest keeps using the size from the record.
Rect UISizedTextButton::GetButtonRect() { return useTextBox ? GetTextSize() : UIButton::GetButtonRect(); }

Rect UISizedTextButton::GetTextSize() const { return label->GetTextSize(); }

} // namespace GAME
