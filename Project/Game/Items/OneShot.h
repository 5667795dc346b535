#pragma once

#include <string>

#include "Game/Attributes/Bonus.h"
#include "Game/Characters/SpecialFX.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemSoundPak.h"

namespace GAME {

class Character;
enum PlayStatsLifeType : int32_t;

// An item used up when used: potions, scrolls, gold, sacks, instant rewards
// and dyes. It carries a bonus read from its record, a use sound, a use
// delay and a trail shown while it flies through the air.
class OneShot : public Item
{
    GAME_DECLARE_CLASS(OneShot)

public:
    OneShot();
    ~OneShot() override;

    // The item's keys, then "bitmap" (the inventory picture),
    // "bitmapButtonUp", "bitmapButtonDown", the bonus keys, "useDelayTime"
    // (seconds), "useSound" and "trailEffect".
    void Load(const LoadTable& table) override;
    GraphicsTexture* GetBitmap() const override { return picture.Get(); }
    void GetBitmapName(std::string& name) const override { name = picture.GetName(); }
    // The trail runs while physics moves the item.
    void UpdateSelf(int elapsedMs) override;

    // What using it does; the caller removes the item when it is used up.
    // The base plays the use sound at the user; every kind calls it once.
    virtual void Use(Character* character);
    virtual const ItemSoundPak& GetUseSound() const { return useSound; }
    // Milliseconds before another of its kind may be used.
    virtual int GetUseDelayTime() const { return useDelayTime; }

    const std::string& GetButtonUpBitmapName() const { return buttonUpBitmap; }
    const std::string& GetButtonDownBitmapName() const { return buttonDownBitmap; }
    const Bonus& GetBonus() const { return bonus; }
    // How many times a use sound was asked for (the uses of this object).
    int GetUseCount() const { return uses; }
    bool IsTrailRunning() const { return trailRunning; }
    // True for the one update after the item came to rest.
    bool HasJustComeToRest() const { return justCameToRest; }

protected:
    // Starts or stops the trail as the item is or is no longer simulated.
    void UpdateTrail(bool simulated);

    Bonus bonus;

private:
    ItemPicture picture;
    std::string buttonUpBitmap;
    std::string buttonDownBitmap;
    ItemSoundPak useSound;
    SpecialFX trail;
    int uses = 0;
    int useDelayTime = 0;
    bool trailRunning = false;
    bool justCameToRest = false;
};

// A potion. One object stands for a stack of its kind: the count is the
// number of further potions it stands for.
class OneShot_Potion : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_Potion)

public:
    static constexpr unsigned kDefaultStackLimit = 10;

    OneShot_Potion();

    // Notes the main player's potion use, plays the sound, takes one from
    // the stack and hands the bonus to the user.
    void Use(Character* character) override;
    unsigned GetNumberInStack() const override { return stackCount; }
    void SetStackCount(unsigned count) { stackCount = count; }
    // The new count, capped at the stack limit.
    unsigned AddToStack(unsigned count);
    // The new count, never below 0.
    unsigned RemoveFromStack(unsigned count);
    // The game engine record's limit for the kind (10 without one).
    virtual unsigned GetMaxStackCount() const;
    bool IsStackFull() const { return stackCount + 1 >= GetMaxStackCount(); }
    // The item's cost; for the whole stack, times the items it stands for.
    unsigned GetItemCost(bool wholeStack) const override;
    void GetUIBitmapText(std::u16string& text) const override;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;

    // Used with the right button.
    CursorHandler* CreateSecondaryCursorHandler(Character* character) override;

protected:
    // The life type the bonus counts under in the user's statistics.
    PlayStatsLifeType lifeType;
    // The game engine record's key of the stack limit.
    const char* stackLimitKey = "potionStackLimit";
    // The directions line after the item's text.
    const char* directionsTag = "tagPotionDirections";

private:
    unsigned stackCount = 0;
};

class OneShot_PotionHealth : public OneShot_Potion
{
    GAME_DECLARE_CLASS(OneShot_PotionHealth)

public:
    OneShot_PotionHealth();
};

class OneShot_PotionMana : public OneShot_Potion
{
    GAME_DECLARE_CLASS(OneShot_PotionMana)

public:
    OneShot_PotionMana();
};

// A stack of scrolls casting the skill its record names. It hands over no
// bonus; a user without the skill uses one up without casting.
class OneShot_Scroll : public OneShot_Potion
{
    GAME_DECLARE_CLASS(OneShot_Scroll)

public:
    OneShot_Scroll();

    void Load(const LoadTable& table) override;
    void Use(Character* character) override;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;
    // Only for a user who meets the scroll's requirements.
    CursorHandler* CreateSecondaryCursorHandler(Character* character) override;
    const std::string& GetSkillName() const { return skillName; }

private:
    std::string skillName;
};

// A pile of gold: its amount travels in the identity's second value and is
// credited when the server applies the bonus.
class OneShot_Gold : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_Gold)

public:
    OneShot_Gold();

    void InitializeItem() override;
    void Use(Character* character) override;
    // The amount, truncated, as the bonus's gold and the identity's second value.
    virtual void SetGoldValue(float amount);
    int GetGoldValue() const { return bonus.goldPoints; }
    // "tagGoldFormat" with the amount and the description tag, after the
    // classification's colour unless asked without.
    std::u16string GetGameDescription(bool noColor, bool unused) const override;
    void GetUIGameDescription(std::vector<GameTextLine>& lines) const override;
};

// A sack of goods: its bonus goes to the user.
class OneShot_Sack : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_Sack)

public:
    OneShot_Sack();
    void Use(Character* character) override;
};

// An instant reward: its bonus goes to the user.
class OneShot_InstantReward : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_InstantReward)

public:
    OneShot_InstantReward();
    void Use(Character* character) override;
};

// A dye: a male or female player takes the texture of its gender.
class OneShot_Dye : public OneShot
{
    GAME_DECLARE_CLASS(OneShot_Dye)

public:
    OneShot_Dye();

    void Load(const LoadTable& table) override;
    void Use(Character* character) override;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;
    CursorHandler* CreateSecondaryCursorHandler(Character* character) override;

private:
    std::string maleTexture;
    std::string femaleTexture;
};

} // namespace GAME
