#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Game/Attributes/AttributePak.h"
#include "Game/Rules/GameText.h"

namespace GAME {

// A set of items: its bonus attributes are the pak's values per level, the
// level being the number of the set's members a character wears. Loaded once
// from its record name by the game engine.
class ItemSet : public AttributePak
{
public:
    ItemSet() = default;

    // Name, description, members with their display names, then the bonuses.
    void LoadFromDatabase(const std::string& record) override;
    // The set's name and description, each member in the available style
    // when its normalised record is among the worn ones, then the bonus at
    // the level of the worn count.
    virtual void GetUIDisplayText(const std::vector<std::string>& equippedMembers, std::vector<GameTextLine>& lines) const;
    // The member record's name tag, localized; empty when it cannot be read.
    virtual void CreateMemberDisplayName(const std::string& member, std::u16string& name) const;

    const std::string& GetSetName() const { return setName; }
    const std::string& GetSetDescription() const { return setDescription; }
    // Normalised member record and its display name, in record order.
    const std::vector<std::pair<std::string, std::u16string>>& GetMembers() const { return members; }

private:
    std::string setName;
    std::string setDescription;
    std::vector<std::pair<std::string, std::u16string>> members;
};

} // namespace GAME
