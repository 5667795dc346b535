/*
 * Turns enumeration values into fixed text and back. Hero classes go both ways through one name
 * table, so the two directions cannot drift apart. Values outside the known ones become "None",
 * and since no class or mount bears that name, reading it back gives the invalid value.
 */
#include "Game/Items/EnumConverter.h"

namespace GAME {

namespace {

// The enumeration value is the index, so the order must follow Warrior 0, Archer 1, Sorceress 2.
constexpr const char* kClassNames[] = {"Warrior", "Archer", "Sorceress"};
constexpr const char* kNone = "None";

} // namespace

const char* EnumConverter::GetEnumAsString(PlayerCharacterClassType type)
{
    // Keeps -1 and values above 2 from indexing outside the table.
    if (type < PlayerCharacterClassWarrior || type > PlayerCharacterClassSorceress)
        return kNone;
    return kClassNames[type];
}

const char* EnumConverter::GetEnumAsString(ActorMountType type)
{
    return type == ActorMountTypeCentaur ? "Centaur" : kNone;
}

const char* EnumConverter::GetEnumAsString(CharacterPathGenerationStyle style)
{
    switch (style) {
    case CharacterPathGenerationStyleDefault:
        return "Default";
    case CharacterPathGenerationStyleSheep:
        return "Sheep";
    default:
        return kNone;
    }
}

template <>
PlayerCharacterClassType EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(const std::string& text)
{
    for (int type = PlayerCharacterClassWarrior; type <= PlayerCharacterClassSorceress; ++type) {
        if (text == kClassNames[type])
            return static_cast<PlayerCharacterClassType>(type);
    }
    return PlayerCharacterClassInvalid;
}

template <>
ActorMountType EnumConverter::GetStringAsEnum<ActorMountType>(const std::string& text)
{
    return text == "Centaur" ? ActorMountTypeCentaur : ActorMountTypeInvalid;
}

} // namespace GAME
