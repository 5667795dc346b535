#pragma once

#include <string>

#include "Game/Characters/CharacterTypes.h"

namespace GAME {

// The classes a hero can be; saves keep them as text.
enum PlayerCharacterClassType : int
{
    PlayerCharacterClassInvalid = -1,
    PlayerCharacterClassWarrior = 0,
    PlayerCharacterClassArcher = 1,
    PlayerCharacterClassSorceress = 2,
};

// What a character rides on; records name it as text.
enum ActorMountType : int
{
    ActorMountTypeInvalid = -1,
    ActorMountTypeCentaur = 0,
};

// Text forms of the game's enumerations, as files and records store them.
class EnumConverter
{
public:
    // "Warrior", "Archer", "Sorceress"; "None" for any other value.
    static const char* GetEnumAsString(PlayerCharacterClassType type);
    // "Centaur"; "None" for any other value.
    static const char* GetEnumAsString(ActorMountType type);
    // "Default", "Sheep"; "None" for any other value.
    static const char* GetEnumAsString(CharacterPathGenerationStyle style);

    // Exact, case-sensitive comparison; an unknown text gives the type's
    // invalid value.
    template <class T>
    static T GetStringAsEnum(const std::string& text);
};

template <>
PlayerCharacterClassType EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(const std::string& text);

template <>
ActorMountType EnumConverter::GetStringAsEnum<ActorMountType>(const std::string& text);

} // namespace GAME
