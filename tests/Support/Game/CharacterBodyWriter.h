#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"

namespace GAME {

class IOStream;

// A hero's character file body as plain values, and the writer that puts
// them down key by key in the file's own order. It knows nothing of the
// hero's classes, so a test can hold the hero's own writing against it and
// make bodies the program never writes (older versions, damaged counts).
struct CharacterBody
{
    // One item's identity as the file keeps it.
    struct Identity
    {
        std::string baseName;
        std::string prefixName;
        std::string suffixName;
        std::string relicName;
        std::string relicBonus;
        uint32_t seed = 0;
        uint32_t var1 = 0;
    };
    struct Equipped
    {
        Identity item;
        bool attached = false;
    };
    struct SackEntry
    {
        Identity item;
        int x = 0;
        int y = 0;
    };
    struct Sack
    {
        bool itemAddedMarker = false;
        std::vector<SackEntry> entries;
        // Written as the sack's "size" when not negative; the entries'
        // count otherwise.
        int sizeOverride = -1;
    };
    struct Skill
    {
        std::string name;
        int level = 0;
        bool enabled = true;
    };
    struct HotSlot
    {
        int type = -1;
        std::string skillName;
        bool isItemSkill = false;
        std::string itemName;
        std::string scrollName;
        std::string bitmapUpName;
        std::string bitmapDownName;
        std::u16string defaultText;
        // Type 1 only: 0 health, 1 mana.
        int storedDefaultType = 0;
    };

    // ---- Block 1 ----
    unsigned version = 5;
    std::u16string name = u"Gastrel";
    bool inMainQuest = true;
    bool disableAutoPop = false;
    // Written as "numTutorialPagesV2"; the pages are padded with -1 to it.
    unsigned tutorialPageCount = 41;
    std::vector<int> tutorialPages;
    int teleportVersion = 1;
    int markerVersion = 1;
    int respawnVersion = 1;
    int respawnPointVersion = 1;
    std::vector<UniqueId> teleports[3];
    std::vector<UniqueId> markers[3];
    std::vector<UniqueId> respawns[3];
    // Written as each list's size when not negative.
    int teleportSizeOverride = -1;
    UniqueId respawnPoints[3];
    unsigned money = 0;
    int compassState = 0;
    bool skillWindowShowHelp = true;
    bool alternateConfig = false;
    bool alternateConfigEnabled = false;
    std::string playerTexture;
    int itemsFoundUnique = 0;
    int itemsFoundRandomized = 0;
    int greatestDifficultyCompleted = 3;
    bool hasBeenInGame = false;

    // ---- Block 2 ----
    std::vector<Skill> skills;
    unsigned masteriesAllowed = 0;
    unsigned reclamationPointsUsed = 0;

    // ---- Block 4 ----
    unsigned charLevel = 1;
    unsigned experiencePoints = 0;
    unsigned modifierPoints = 0;
    unsigned skillPoints = 0;

    // ---- Block 5: strength, dexterity, intelligence, life, mana ----
    float attributes[5] = {};

    // ---- Block 6 ----
    unsigned playTimeInSeconds = 0;
    unsigned deaths = 0;
    unsigned kills = 0;
    unsigned experienceFromKills = 0;
    unsigned healthPotionsUsed = 0;
    unsigned manaPotionsUsed = 0;
    unsigned maxLevel = 1;
    unsigned hitsReceived = 0;
    unsigned hitsInflicted = 0;
    float greatestDamageInflicted = 0.0f;
    std::u16string greatestMonsterName[3];
    unsigned greatestMonsterLevel[3] = {};
    unsigned greatestMonsterLifeAndMana[3] = {};
    unsigned criticalHitsInflicted = 0;
    unsigned criticalHitsReceived = 0;

    // ---- Block 7 ----
    bool controllerStreamed = true;
    std::vector<Sack> sacks;
    unsigned focusedSack = 0;
    unsigned selectedSack = 0;
    bool useAlternate = false;
    // 0 writes no artifact slot.
    unsigned equipmentVersion = 1;
    // Head, neck, upper body, lower body, forearm, first and second finger.
    Equipped armor[7];
    // [set][0 right hand, 1 left hand]
    Equipped hands[2][2];
    Equipped artifact;

    // ---- Block 8 ----
    HotSlot hotSlots[24];
};

// Writes the body (blocks 1 to 8) to the stream.
void WriteCharacterBody(IOStream& stream, const CharacterBody& body);
// The body's bytes as a memory stream holds them.
std::vector<uint8_t> CharacterBodyBytes(const CharacterBody& body);

// The quest-token file: version 1 and the tokens with their file references.
struct QuestTokenFile
{
    struct Token
    {
        std::string name;
        std::vector<std::string> fileReferences;
    };
    std::vector<Token> tokens;
    // Written as the count when not negative.
    int countOverride = -1;
};
std::vector<uint8_t> QuestTokenFileBytes(const QuestTokenFile& file);

} // namespace GAME
