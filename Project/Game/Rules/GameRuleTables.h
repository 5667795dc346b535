#pragma once

#include <cstdint>
#include <string>

#include "Game/Rules/GameText.h"

namespace GAME {

// How rare or special an item is; records name it.
enum ItemClassification : int32_t
{
    ItemClassificationCommon = 0,
    ItemClassificationMagical = 1,
    ItemClassificationRare = 2,
    ItemClassificationEpic = 3,
    ItemClassificationLegendary = 4,
    ItemClassificationBroken = 5,
    ItemClassificationPotion = 6,
    ItemClassificationNone = 7,
    ItemClassificationRelic = 8,
    ItemClassificationQuest = 9,
    ItemClassificationArtifact = 10,
    ItemClassificationArtifactFormula = 11,
    ItemClassificationScroll = 12,
};

enum MonsterClassification : int32_t
{
    MonsterClassificationCommon = 0,
    MonsterClassificationChampion = 1,
    MonsterClassificationHero = 2,
    MonsterClassificationBoss = 3,
    MonsterClassificationQuest = 4,
};

enum ChestClassification : int32_t
{
    ChestClassificationCommon = 0,
    ChestClassificationChampion = 1,
    ChestClassificationHero = 2,
};

// The loot randomizer's weights of the affix combinations, per monster or
// chest classification.
struct RandomizerWeightModifiers
{
    int noPrefixNoSuffix = 0;
    int bothPrefixSuffix = 0;
    int prefixOnly = 0;
    int suffixOnly = 0;
    int brokenOnly = 0;

    bool operator==(const RandomizerWeightModifiers&) const = default;
};

// What the game engine record gives one item classification.
struct ItemClassificationInfo
{
    std::u16string color;
    std::string sparkle;
    GameTextClass textClass = GameTextClassItemNameCommon;
};

// A text class's font style name and indent.
struct GameTextStyle
{
    std::string styleName;
    int indent = 0;
};

} // namespace GAME
