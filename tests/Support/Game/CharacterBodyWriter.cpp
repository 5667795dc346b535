/*
 * Serialises a character description into the bytes of a save body, section by section in a fixed
 * order. WriteCharacterBody runs one helper per section on the stream it is given, and
 * CharacterBodyBytes does so with a writer of its own and copies the result out. Version numbers
 * and flags in the description decide which fields appear, while size overrides replace some
 * counts without changing the elements that follow. QuestTokenFileBytes uses the same property
 * helper for a separate file of trigger tokens.
 */
#include "Support/Game/CharacterBodyWriter.h"

#include "Engine/Files/IOStreamWrite.h"

namespace GAME {

namespace {

// Values are copied: the stream's calls take references for both directions.
template <class T>
void BodyPut(IOStream& stream, const char* key, T value)
{
    // The type of the argument selects the stream's overload, which is why callers cast sizes to
    // int or unsigned instead of passing a size_t.
    stream.StreamPropertyEx(key, value);
}

void BodyPutIdentity(IOStream& stream, const CharacterBody::Identity& item)
{
    stream.BeginBlock();
    BodyPut(stream, "baseName", item.baseName);
    BodyPut(stream, "prefixName", item.prefixName);
    BodyPut(stream, "suffixName", item.suffixName);
    BodyPut(stream, "relicName", item.relicName);
    BodyPut(stream, "relicBonus", item.relicBonus);
    // The braces reject a narrowing conversion at compile time, so these two go out as unsigned
    // without losing bits.
    BodyPut(stream, "seed", unsigned{item.seed});
    BodyPut(stream, "var1", unsigned{item.var1});
    stream.EndBlock();
}

void BodyPutEquipped(IOStream& stream, const CharacterBody::Equipped& slot)
{
    // The identity closes its own block, so the attached flag lies outside it.
    BodyPutIdentity(stream, slot.item);
    BodyPut(stream, "itemAttached", slot.attached);
}

// Writes a version followed by three id lists, each with its size in front. A negative
// sizeOverride means the real size is used.
void BodyPutIds(IOStream& stream, const char* versionKey, int version, const char* sizeKey, const char* idKey,
                const std::vector<UniqueId> (&ids)[3], int sizeOverride)
{
    BodyPut(stream, versionKey, version);
    // Any version but 1 ends the section here, with neither sizes nor ids after it.
    if (version != 1)
        return;
    for (const std::vector<UniqueId>& list : ids) {
        // Only the stated size changes: an override of 5 on a list of two ids writes 5 and then
        // two ids. An override of 0 also counts.
        BodyPut(stream, sizeKey, sizeOverride >= 0 ? static_cast<unsigned>(sizeOverride) : static_cast<unsigned>(list.size()));
        for (const UniqueId& id : list)
            BodyPut(stream, idKey, id);
    }
}

void BodyPutPlayerBlock(IOStream& stream, const CharacterBody& body)
{
    // The version stands before the block and governs the optional fields inside: version 3 adds
    // "temp", version 4 also "hasBeenInGame", and version 5 also "isInMainQuest".
    BodyPut(stream, "playerVersion", body.version);
    stream.BeginBlock();
    BodyPut(stream, "myPlayerName", body.name);
    if (body.version > 4)
        BodyPut(stream, "isInMainQuest", body.inMainQuest);
    BodyPut(stream, "disableAutoPopV2", body.disableAutoPop);
    BodyPut(stream, "numTutorialPagesV2", body.tutorialPageCount);
    // The count rules here, not the vector: a count of 3 with one stored page writes that page,
    // then -1 twice. Pages beyond the count are left out.
    for (unsigned index = 0; index < body.tutorialPageCount; ++index)
        BodyPut(stream, "currentPageV2", index < body.tutorialPages.size() ? body.tutorialPages[index] : -1);
    BodyPutIds(stream, "versionCheckTeleportInfo", body.teleportVersion, "teleportUIDsSize", "teleportUID",
               body.teleports, body.teleportSizeOverride);
    BodyPutIds(stream, "versionCheckMovementInfo", body.markerVersion, "markerUIDsSize", "markerUID", body.markers,
               -1);
    BodyPutIds(stream, "versionCheckRespawnInfo", body.respawnVersion, "respawnUIDsSize", "respawnUID",
               body.respawns, -1);
    BodyPut(stream, "versionRespawnPoint", body.respawnPointVersion);
    // As with the id lists, the points are present for version 1 only.
    if (body.respawnPointVersion == 1)
        for (const UniqueId& point : body.respawnPoints)
            BodyPut(stream, "strategicMovementRespawnPoint[i]", point);
    BodyPut(stream, "money", body.money);
    BodyPut(stream, "compassState", body.compassState);
    BodyPut(stream, "skillWindowShowHelp", body.skillWindowShowHelp);
    BodyPut(stream, "alternateConfig", body.alternateConfig);
    BodyPut(stream, "alternateConfigEnabled", body.alternateConfigEnabled);
    BodyPut(stream, "playerTexture", body.playerTexture);
    BodyPut(stream, "itemsFoundOverLifetimeUniqueTotal", body.itemsFoundUnique);
    BodyPut(stream, "itemsFoundOverLifetimeRandomizedTotal", body.itemsFoundRandomized);
    if (body.version > 2)
        BodyPut(stream, "temp", body.greatestDifficultyCompleted);
    if (body.version > 3)
        BodyPut(stream, "hasBeenInGame", body.hasBeenInGame);
    stream.EndBlock();
}

void BodyPutSkills(IOStream& stream, const CharacterBody& body)
{
    stream.BeginBlock();
    // The count comes before the entries, and an empty skill list still writes 0.
    BodyPut(stream, "max", static_cast<int>(body.skills.size()));
    for (const CharacterBody::Skill& skill : body.skills) {
        stream.BeginBlock();
        BodyPut(stream, "skillName", skill.name);
        BodyPut(stream, "skillLevel", skill.level);
        BodyPut(stream, "skillEnabled", skill.enabled);
        // The description has no say in these three; they are the same for every skill.
        BodyPut(stream, "skillSubLevel", 0);
        BodyPut(stream, "skillActive", false);
        BodyPut(stream, "skillTransition", false);
        stream.EndBlock();
    }
    BodyPut(stream, "masteriesAllowed", body.masteriesAllowed);
    BodyPut(stream, "skillReclamationPointsUsed", body.reclamationPointsUsed);
    stream.EndBlock();
}

// The interface settings as the program writes them: always the defaults.
void BodyPutInterfaceSettings(IOStream& stream)
{
    // Two nested blocks are opened, so two must be closed at the end.
    stream.BeginBlock();
    stream.BeginBlock();
    BodyPut(stream, "equipmentSelection", false);
    BodyPut(stream, "skillWindowSelection", 0u);
    BodyPut(stream, "skillSettingValid", false);
    // The keys are numbered from 1, and only "skillActive1" is true.
    for (int number = 1; number <= 5; ++number) {
        const std::string suffix = std::to_string(number);
        BodyPut(stream, ("primarySkill" + suffix).c_str(), std::string());
        BodyPut(stream, ("secondarySkill" + suffix).c_str(), std::string());
        BodyPut(stream, ("skillActive" + suffix).c_str(), number == 1);
    }
    stream.EndBlock();
    stream.EndBlock();
}

void BodyPutExperienceAndAttributes(IOStream& stream, const CharacterBody& body)
{
    // Level and points have one block, the attributes a second one.
    stream.BeginBlock();
    BodyPut(stream, "currentStats.charLevel", body.charLevel);
    BodyPut(stream, "currentStats.experiencePoints", body.experiencePoints);
    BodyPut(stream, "modifierPoints", body.modifierPoints);
    BodyPut(stream, "skillPoints", body.skillPoints);
    stream.EndBlock();

    stream.BeginBlock();
    // The values share the key "temp", so only their order in body.attributes tells them apart.
    for (float value : body.attributes)
        BodyPut(stream, "temp", value);
    stream.EndBlock();
}

void BodyPutStatistics(IOStream& stream, const CharacterBody& body)
{
    stream.BeginBlock();
    BodyPut(stream, "playTimeInSeconds", body.playTimeInSeconds);
    BodyPut(stream, "numberOfDeaths", body.deaths);
    BodyPut(stream, "numberOfKills", body.kills);
    BodyPut(stream, "experienceFromKills", body.experienceFromKills);
    BodyPut(stream, "healthPotionsUsed", body.healthPotionsUsed);
    BodyPut(stream, "manaPotionsUsed", body.manaPotionsUsed);
    BodyPut(stream, "maxLevel", body.maxLevel);
    BodyPut(stream, "numHitsReceived", body.hitsReceived);
    BodyPut(stream, "numHitsInflicted", body.hitsInflicted);
    BodyPut(stream, "greatestDamageInflicted", body.greatestDamageInflicted);
    // The "[i]" is literal key text, not an index. The same three keys are written three times,
    // and position alone tells which entry they belong to.
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        BodyPut(stream, "(*greatestMonsterKilledName)[i]", body.greatestMonsterName[difficulty]);
        BodyPut(stream, "(*greatestMonsterKilledLevel)[i]", body.greatestMonsterLevel[difficulty]);
        BodyPut(stream, "(*greatestMonsterKilledLifeAndMana)[i]", body.greatestMonsterLifeAndMana[difficulty]);
    }
    BodyPut(stream, "criticalHitsInflicted", body.criticalHitsInflicted);
    BodyPut(stream, "criticalHitsReceived", body.criticalHitsReceived);
    stream.EndBlock();
}

void BodyPutInventory(IOStream& stream, const CharacterBody& body)
{
    // The flag lies outside the blocks. When it is false, the bags, the empty block and the
    // equipment are all left out and the hot slots come next.
    BodyPut(stream, "controllerStreamed", body.controllerStreamed);
    if (!body.controllerStreamed)
        return;
    stream.BeginBlock();
    BodyPut(stream, "itemPositionsSavedAsGridCoords", true);
    // This is the real number of sacks; only the entry count within a sack can be overridden.
    BodyPut(stream, "numberOfSacks", static_cast<unsigned>(body.sacks.size()));
    BodyPut(stream, "currentlyFocusedSackNumber", body.focusedSack);
    BodyPut(stream, "currentlySelectedSackNumber", body.selectedSack);
    for (const CharacterBody::Sack& sack : body.sacks) {
        stream.BeginBlock();
        BodyPut(stream, "tempBool", sack.itemAddedMarker);
        // An override of 4 on a sack with one entry writes 4 and then that single entry.
        BodyPut(stream, "size",
                sack.sizeOverride >= 0 ? static_cast<unsigned>(sack.sizeOverride)
                                       : static_cast<unsigned>(sack.entries.size()));
        for (const CharacterBody::SackEntry& entry : sack.entries) {
            // The item's identity block is nested in the entry's block, with the position after
            // it.
            stream.BeginBlock();
            BodyPutIdentity(stream, entry.item);
            BodyPut(stream, "pointX", entry.x);
            BodyPut(stream, "pointY", entry.y);
            stream.EndBlock();
        }
        stream.EndBlock();
    }
    stream.EndBlock();

    // The block between the bags and the equipment is empty.
    stream.BeginBlock();
    stream.EndBlock();

    stream.BeginBlock();
    BodyPut(stream, "useAlternate", body.useAlternate);
    BodyPut(stream, "equipmentCtrlIOStreamVersion", body.equipmentVersion);
    for (const CharacterBody::Equipped& slot : body.armor)
        BodyPutEquipped(stream, slot);
    // The sets are written in index order, and the flag marks the one not in use: with
    // useAlternate false the flags are false, true; with it true they are true, false.
    for (int set = 0; set < 2; ++set) {
        stream.BeginBlock();
        BodyPut(stream, "alternate", (set == 1) != body.useAlternate);
        BodyPutEquipped(stream, body.hands[set][0]);
        BodyPutEquipped(stream, body.hands[set][1]);
        stream.EndBlock();
    }
    // Version 0 has no artifact slot, so the block ends after the hands.
    if (body.equipmentVersion != 0)
        BodyPutEquipped(stream, body.artifact);
    stream.EndBlock();
}

void BodyPutHotSlots(IOStream& stream, const CharacterBody& body)
{
    stream.BeginBlock();
    for (const CharacterBody::HotSlot& slot : body.hotSlots) {
        // The type goes first because it decides which fields follow. Types 0, 1 and 4 have fields
        // of their own; a slot of type 2, for example, is its number alone.
        BodyPut(stream, "storedType", slot.type);
        switch (slot.type) {
        case 0:
            BodyPut(stream, "skillName", slot.skillName);
            BodyPut(stream, "isItemSkill", slot.isItemSkill);
            BodyPut(stream, "itemName", slot.itemName);
            break;
        case 1:
            BodyPut(stream, "storedDefaultType", slot.storedDefaultType);
            break;
        case 4:
            BodyPut(stream, "scrollName", slot.scrollName);
            BodyPut(stream, "bitmapUpName", slot.bitmapUpName);
            BodyPut(stream, "bitmapDownName", slot.bitmapDownName);
            BodyPut(stream, "defaultText", slot.defaultText);
            break;
        default:
            break;
        }
    }
    stream.EndBlock();
}

std::vector<uint8_t> BodyBytesOf(IOStreamWrite& writer)
{
    // Copies the bytes, since the writer is a local of the caller and its buffer can't be relied
    // on after it is gone.
    return std::vector<uint8_t>(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
}

} // namespace

void WriteCharacterBody(IOStream& stream, const CharacterBody& body)
{
    // The order of these calls is the layout of the body, so moving one shifts the sections after
    // it.
    BodyPutPlayerBlock(stream, body);
    BodyPutSkills(stream, body);
    BodyPutInterfaceSettings(stream);
    BodyPutExperienceAndAttributes(stream, body);
    BodyPutStatistics(stream, body);
    BodyPutInventory(stream, body);
    BodyPutHotSlots(stream, body);
}

std::vector<uint8_t> CharacterBodyBytes(const CharacterBody& body)
{
    // No file name is given; the result is taken from the writer's buffer.
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    WriteCharacterBody(writer, body);
    return BodyBytesOf(writer);
}

std::vector<uint8_t> QuestTokenFileBytes(const QuestTokenFile& file)
{
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    // The version precedes the block that holds the tokens.
    BodyPut(writer, "versionNumber", 1);
    writer.BeginBlock();
    // A countOverride of 7 with two tokens writes 7 and then two tokens; a negative one gives the
    // real count.
    BodyPut(writer, "numberOfTriggerTokens",
            file.countOverride >= 0 ? file.countOverride : static_cast<int>(file.tokens.size()));
    for (const QuestTokenFile::Token& token : file.tokens) {
        writer.BeginBlock();
        BodyPut(writer, "name", token.name);
        // This count has no override and matches the references written below it.
        BodyPut(writer, "fileReferenceCount", static_cast<int>(token.fileReferences.size()));
        for (const std::string& reference : token.fileReferences)
            BodyPut(writer, "fileReference", reference);
        writer.EndBlock();
    }
    writer.EndBlock();
    return BodyBytesOf(writer);
}

} // namespace GAME
