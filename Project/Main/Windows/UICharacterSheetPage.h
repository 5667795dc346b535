#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class InGameUI;
class InspectHelperPacket;
class LoadTable;
class Player;

// One figure of a character sheet page: a label (a tag text or a bitmap), a
// value text and the rollover that explains it, each read from the page's
// record by its key; a key left empty makes no widget.
struct UISheetFigure
{
    enum LabelKind { LabelNone, LabelTag, LabelBitmap };
    enum NumberKind { NumberNone, NumberDynamic, NumberInteger };
    enum RolloverKind { RolloverNone, RolloverInteger, RolloverFloat, RolloverIntegerPair, RolloverFloatPair,
                        RolloverLines };

    std::string labelKey;
    LabelKind labelKind = LabelNone;
    std::string numberKey;
    NumberKind numberKind = NumberNone;
    std::string rolloverKey;
    RolloverKind rolloverKind = RolloverNone;

    std::unique_ptr<UIWidget> label;
    std::unique_ptr<UIText> number;
    std::unique_ptr<UIRolloverText> rollover;

    // The value text as set through SetText; nothing without one.
    void SetText(const std::u16string& text);
    void SetNumber(int value);
    // The rollover's values; nothing for a rollover without values.
    void SetRollover(float first, float second = 0.0f);
    const std::u16string& GetText() const;
};

// The base of the two pages of the character sheet: the page rectangle, the
// player it shows, its figures and their rollovers.
class UICharacterSheetPage : public UIWidget, public UIButtonListener
{
public:
    UICharacterSheetPage() = default;
    ~UICharacterSheetPage() override;

    // vecX, vecY, extX, extY, then the keys of the page's figures.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void GetRollover(UIRolloverRequest& request) override;
    void OnShow() override { refreshRequested = true; }
    void OnButtonEvent(int /*event*/, UIButton* /*button*/) override {}

    virtual void SetPlayerId(uint32_t id) { playerId = id; }
    virtual void SetInGameUI(InGameUI* ui);
    virtual void SetFromInspectPacket(const InspectHelperPacket* /*packet*/) {}
    void SetInspectMode(bool value) { inspect = value; }
    bool IsInspectMode() const { return inspect; }
    const Rect& GetPageRect() const { return pageRect; }
    // The figure of that value key (or label key); null for none.
    UISheetFigure* FindFigure(const std::string& key);
    UIRolloverText* GetChosenRollover() const { return rollover; }

protected:
    // The page's own keys after the rectangle.
    virtual void LoadKeys(const LoadTable& table) = 0;
    void AddFigure(const char* labelKey, UISheetFigure::LabelKind labelKind, const char* numberKey,
                   UISheetFigure::NumberKind numberKind, const char* rolloverKey,
                   UISheetFigure::RolloverKind rolloverKind);
    void LoadFigures(const LoadTable& table);
    void RenderFigures(GraphicsCanvas& canvas, const Vec2& origin, float alpha);
    // The rollover of the figure under the point (its label or value); null
    // for none.
    UIRolloverText* FigureRolloverAt(const Vec2& point, const Vec2& origin, UISheetFigure** figure);
    Player* GetPlayer() const;
    // Shortens the text to the width of the value box in its own style.
    static std::u16string FitText(const std::u16string& text, const UIText& box);
    static std::u16string Percentage(float value);

    uint32_t playerId = 0;
    InGameUI* inGameUI = nullptr;
    Rect pageRect;
    CombatDisplayAccumulator defenses;
    int refreshClock = 0;
    UIRolloverText* rollover = nullptr;
    UIRolloverText* previousRollover = nullptr;
    bool rolloverChanged = false;
    bool inspect = false;
    bool refreshRequested = false;
    Vec2 mousePoint;
    std::vector<UISheetFigure> figures;
    UIRecordBitmap background;
};

} // namespace GAME
