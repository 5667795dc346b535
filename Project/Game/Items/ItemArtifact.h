#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/RacialBonus.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemSkillAugment.h"

namespace GAME {

class PetBonus;

// An artifact, worn in its own place: the attributes, augments, racial and
// pet bonus of its record, plus those of the bonus record its identity names
// (relicBonus).
class ItemArtifact : public Item
{
    GAME_DECLARE_CLASS(ItemArtifact)

public:
    ItemArtifact();
    ~ItemArtifact() override;

    void Load(const LoadTable& table) override;
    // The record's item skills; the bonus record's attributes, augments,
    // racial and pet bonus when the identity names one.
    void InitializeItem() override;

    // The artifact's text without requirements or usage line, shown inside
    // a formula's tooltip.
    virtual void GetBoundUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;

    ItemClassification GetItemClassification() const override { return ItemClassificationArtifact; }
    Item_Type GetItemType() const override { return Item_TypeArtifact; }
    const char* GetHintTag() const override { return "xtagArtifactReagentTypeArtifact"; }
    GraphicsTexture* GetBitmap() const override { return picture.Get(); }
    void GetBitmapName(std::string& name) const override { name = picture.GetName(); }
    // 2 "Divine", 1 "Greater", 0 anything else (compared exactly).
    int GetArtifactClass() const { return artifactClass; }
    bool HasBonus() const { return bonusAttributes != nullptr; }

    // The base cost with the pet bonuses' costs and adjustments, truncated.
    unsigned GetItemCost(bool selling) const override;
    bool AreRequirementsMet(const Character* character) const override;
    void GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const override;

    // Its own attributes at level 1, then the bonus's at level 1.
    void GetCharAttributes(CharAttributeAccumulator& accumulator) const override;
    void GetSkillAttributes(SkillAttributeAccumulator& accumulator) const override;
    void GetOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const override;
    void GetOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const override;
    void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator) const override;
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const override;
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const override;
    void ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                      RacialBonus_Defense& out) const override;

    // Both augments and both pet bonuses go on and off with the artifact.
    void AttachItem(Character& character, const char* attachPoint) override;
    void DetachItem(Character& character) override;

    const ItemSkillAugment& GetSkillAugment() const { return skillAugment; }
    const ItemSkillAugment& GetBonusSkillAugment() const { return bonusSkillAugment; }

private:
    void ResetBonus();
    // Own pak, racial, augment and pet lines; then the bonus's under its
    // title (dropped when nothing follows it).
    void AppendOwnLines(std::vector<GameTextLine>& lines, bool augmentBeforeRacial) const;
    void AppendBonusLines(std::vector<GameTextLine>& lines, bool augmentBeforeRacial) const;

    int artifactClass = 0;
    float costScalePercent = 0.0f;
    std::string petBonusName;
    ItemPicture picture;
    AttributePak attributes;
    ItemSkillAugment skillAugment;
    std::unique_ptr<RacialBonus> racialBonus;
    std::unique_ptr<PetBonus> petBonus;
    std::unique_ptr<AttributePak> bonusAttributes;
    ItemSkillAugment bonusSkillAugment;
    std::unique_ptr<RacialBonus> bonusRacialBonus;
    std::unique_ptr<PetBonus> bonusPetBonus;
};

} // namespace GAME
