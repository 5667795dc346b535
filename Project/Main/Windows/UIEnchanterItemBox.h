#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"
#include "Main/Windows/UIItemIcon.h"

namespace GAME {

class ColorPulse;
class ControllerPlayer;
class InGameUI;
class Item;
class LoadTable;
class Player;
class SoundPak;

// One slot of the enchanter's tabs: the player drops an item from the cursor
// into it and takes it back. The item in a box belongs to the box, not to the
// bags, until it is returned, taken or used up by a command. The concrete
// boxes decide what they take and when they count as ready.
class UIEnchanterItemBox : public UIWidget
{
public:
    static constexpr const char16_t* kSampleText = u"The quick brown fox jumped";

    UIEnchanterItemBox();
    ~UIEnchanterItemBox() override;

    // Nothing for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    void GetRollover(UIRolloverRequest& request) override;

    virtual void LoadFromTable(const LoadTable& table);
    virtual void SetPlayerId(uint32_t id) { playerId = id; }
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }
    // Whether the box would take the item of that id; lights the box that would.
    virtual bool Accepts(uint32_t itemId);
    virtual bool IsReady() const = 0;
    // 0 empties the box.
    virtual void SetItem(uint32_t itemId);
    // A click (isPress false: a hover) on the box, with or without a held item.
    virtual bool HandleClick(bool isPress, bool isLeft, UIWidget** taker);

    // The item goes back to the bags or, when they are full, to the ground
    // near the player. Without a player controller it stays in the box.
    void ReturnItem();
    uint32_t GetItem() const { return icon.GetItemId(); }
    bool HasItem() const { return icon.GetItemId() != 0; }
    const Rect& GetItemRect() const { return itemRect; }
    UIItemIcon& GetIcon() { return icon; }
    bool IsConflict() const { return conflict; }
    bool IsAccept() const { return accept; }
    bool IsFits() const { return fits; }
    bool IsPulsing() const { return pulse; }
    bool IsMisfit() const { return misfit; }
    void ClearConflict() { conflict = false; }
    void SetConflict() { conflict = true; }

protected:
    // The box's own rule for a dropped item.
    virtual bool AcceptsItem(const Item& item) const = 0;
    // Called after a held item was put into the box.
    virtual void OnDropped() {}
    // The reagent box gives back the potions stacked under the held item.
    virtual bool ReturnsStackedIds() const { return false; }
    // The recovery box also hands its item over on a right press.
    virtual bool TakesRightPress() const { return false; }
    virtual void AppendRollover(UIRolloverRequest& request) const;
    // A line of the tag through "SimpleStringFormat"; nothing for an empty tag.
    void AppendTagLine(UIRolloverRequest& request, const std::string& tag, const std::string& style) const;
    void AppendTextLine(UIRolloverRequest& request, const std::u16string& text, const std::string& style) const;
    // Null unless the id names a player driven by a player controller.
    ControllerPlayer* ResolveController(Player** player) const;
    bool ChooseFill(Color& color) const;

    Rect itemRect;
    Vec2 centre;
    Vec2 origin;
    InGameUI* inGameUI = nullptr;
    uint32_t playerId = 0;
    bool conflict = false;
    bool accept = false;
    bool fits = false;
    bool pulse = false;
    bool misfit = false;
    SoundPak* pickUpSound = nullptr;
    UIEquippedItemIcon icon;
    Color backgroundShadeColor;
    Color failsRequirementsColor;
    std::string rolloverStyleName;
    std::string textStyleName;
    std::string rolloverTag;
    std::unique_ptr<ColorPulse> attentionPulse;
};

// Takes an artifact formula.
class UIEnchanterFormulaBox : public UIEnchanterItemBox
{
public:
    bool IsReady() const override { return HasItem(); }
    void Update(int elapsed) override;

protected:
    bool AcceptsItem(const Item& item) const override;
};

// Takes one of the formula's reagents: an item of a listed base record with a
// listed prefix and suffix (or none while its list is empty).
class UIEnchanterReagentBox : public UIEnchanterItemBox
{
public:
    void LoadFromTable(const LoadTable& table) override;
    bool IsReady() const override;
    void Update(int elapsed) override;

    void SetAcceptedNames(const std::vector<std::string>& bases, const std::vector<std::string>& prefixes,
                          const std::vector<std::string>& suffixes);
    void SetDisplayName(const std::u16string& name) { displayName = name; }
    void SetHaveSome(bool value) { haveSome = value; }
    void SetFormulaPresent(bool value) { formulaPresent = value; }
    bool Matches(const Item& item) const;
    // Names equal without regard to case, '/' and '\' counting as one.
    static bool SameRecordName(const std::string& a, const std::string& b);

protected:
    bool AcceptsItem(const Item& item) const override { return Matches(item); }
    bool ReturnsStackedIds() const override { return true; }
    void AppendRollover(UIRolloverRequest& request) const override;

private:
    std::string textStyleNameDisplay;
    std::string rolloverTagNotAvailable;
    std::string textStyleNameNoAvailable;
    std::string rolloverTagNoFormula;
    std::string textStyleNoFormula;
    std::u16string displayName;
    bool haveSome = false;
    bool formulaPresent = false;
    std::vector<std::string> baseNames;
    std::vector<std::string> prefixNames;
    std::vector<std::string> suffixNames;
};

// Holds the finished artifact; takes nothing dropped.
class UIEnchanterArtifactBox : public UIEnchanterItemBox
{
public:
    void LoadFromTable(const LoadTable& table) override;
    bool IsReady() const override { return !HasItem(); }

protected:
    bool AcceptsItem(const Item& /*item*/) const override { return false; }
    void AppendRollover(UIRolloverRequest& request) const override;

private:
    std::string rolloverTagFull;
};

// Takes an equipment item fitted with a relic, and receives the result of a
// recovery, which keeps the tab's buttons off until it is taken.
class UIEnchanterRecoveryBox : public UIEnchanterItemBox
{
public:
    bool IsReady() const override { return HasItem() && !resultMark; }
    // A non-zero id placed here is a recovery's result.
    void SetItem(uint32_t itemId) override;
    bool IsResult() const { return resultMark; }

protected:
    bool AcceptsItem(const Item& item) const override;
    void OnDropped() override { resultMark = false; }
    bool TakesRightPress() const override { return true; }

private:
    bool resultMark = false;
};

} // namespace GAME
