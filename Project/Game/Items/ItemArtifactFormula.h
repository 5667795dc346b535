#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/Item.h"

namespace GAME {

// A recipe for an artifact: up to three reagents (each a choice of base
// records, optionally limited to prefixes and suffixes), a creation cost and
// a table of artifact bonuses.
class ItemArtifactFormula : public Item
{
    GAME_DECLARE_CLASS(ItemArtifactFormula)

public:
    static constexpr unsigned kReagents = 3;

    ItemArtifactFormula();
    // Destroys the sample artifact.
    ~ItemArtifactFormula() override;

    void Load(const LoadTable& table) override;

    ItemClassification GetItemClassification() const override { return ItemClassificationArtifactFormula; }
    GraphicsTexture* GetBitmap() const override { return picture.Get(); }
    void GetBitmapName(std::string& name) const override { name = picture.GetName(); }

    // The artifact to make: its record, the formula's seed and a bonus drawn
    // from the bonus table with the game's running generator (so two
    // artifacts of one formula may differ). Other fields are left alone.
    void GetArtifactInfo(ItemReplicaInfo& info) const;
    int GetCreationCost() const { return creationCost; }
    const std::string& GetArtifactName() const { return artifactName; }

    // Reagents are numbered 0 to 2 here; the named forms below are 1 to 3.
    // Whether the character holds, in inventory or worn, a complete item of
    // one of the reagent's bases with one of its prefixes and suffixes.
    bool IsReagentAvailable(unsigned reagent, const Character& character) const;
    int GetReagentCount(unsigned reagent, const Character& character) const;
    void GetReagent(unsigned reagent, std::vector<std::string>& bases, std::vector<std::string>& prefixes,
                    std::vector<std::string>& suffixes) const;
    // The first base with its first affixes as shown; " " when the reagent is
    // empty or its item cannot be made.
    const std::u16string& GetReagentDisplayName(unsigned reagent, bool withHint) const;
    const std::string& GetReagentBitmapName(unsigned reagent) const;
    void LoadReagent(unsigned reagent) const;
    // Reagents with a base list.
    unsigned GetNeededReagentCount() const;

    bool IsReagent1Avalable(const Character& character) const { return IsReagentAvailable(0, character); }
    bool IsReagent2Avalable(const Character& character) const { return IsReagentAvailable(1, character); }
    bool IsReagent3Avalable(const Character& character) const { return IsReagentAvailable(2, character); }
    int GetReagent1Count(const Character& character) const { return GetReagentCount(0, character); }
    int GetReagent2Count(const Character& character) const { return GetReagentCount(1, character); }
    int GetReagent3Count(const Character& character) const { return GetReagentCount(2, character); }
    void GetReagent1(std::vector<std::string>& bases, std::vector<std::string>& prefixes,
                     std::vector<std::string>& suffixes) const
    {
        GetReagent(0, bases, prefixes, suffixes);
    }
    void GetReagent2(std::vector<std::string>& bases, std::vector<std::string>& prefixes,
                     std::vector<std::string>& suffixes) const
    {
        GetReagent(1, bases, prefixes, suffixes);
    }
    void GetReagent3(std::vector<std::string>& bases, std::vector<std::string>& prefixes,
                     std::vector<std::string>& suffixes) const
    {
        GetReagent(2, bases, prefixes, suffixes);
    }
    void LoadReagent1() const { LoadReagent(0); }
    void LoadReagent2() const { LoadReagent(1); }
    void LoadReagent3() const { LoadReagent(2); }
    const std::u16string& GetReagent1DisplayName(bool withHint) const { return GetReagentDisplayName(0, withHint); }
    const std::u16string& GetReagent2DisplayName(bool withHint) const { return GetReagentDisplayName(1, withHint); }
    const std::u16string& GetReagent3DisplayName(bool withHint) const { return GetReagentDisplayName(2, withHint); }
    const std::string& GetReagent1BitmapName() const { return GetReagentBitmapName(0); }
    const std::string& GetReagent2BitmapName() const { return GetReagentBitmapName(1); }
    const std::string& GetReagent3BitmapName() const { return GetReagentBitmapName(2); }

    // Name, description, recipe line, reagents had of needed, one line per
    // reagent, the cost, then the artifact it makes. Needs the character.
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const override;

private:
    struct Reagent
    {
        std::vector<std::string> bases;
        std::vector<std::string> prefixes;
        std::vector<std::string> suffixes;
        // Filled on first use.
        std::u16string displayName;
        std::u16string displayNameWithHint;
        std::string bitmapName;
    };

    std::string artifactName;
    std::string bonusTableName;
    std::string descriptionText;
    int creationCost = 0;
    ItemPicture picture;
    mutable std::array<Reagent, kReagents> reagents;
    mutable uint32_t sampleArtifactId = 0; // owned; made on first display
};

} // namespace GAME
