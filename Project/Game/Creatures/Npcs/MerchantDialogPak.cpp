/*
 * Loads a greeting and three groups of lines from a record and picks a line by the current mode.
 * Once the mode is set, DialogPak's Speak calls ChooseNextDialog here. Slots stay null for lines
 * the record lacks, so the loops test each one, and the lines' played flags narrow the random
 * choice.
 */
#include "Game/Creatures/Npcs/MerchantDialogPak.h"

#include <vector>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Apparatus.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"

namespace GAME {

MerchantDialogPak* MerchantDialogPak::Spawn(const std::string& record)
{
    if (record.empty() || ObjectManager::Get()->LoadTableFile(record) == nullptr)
        return nullptr;
    auto* pack = new MerchantDialogPak();
    pack->Load(record);
    // A record that does not exist reads as an empty table: no line at all
    // is taken as no record.
    bool any = pack->globalDialog != nullptr;
    for (const Group* group : {&pack->longDialogs, &pack->shortDialogs, &pack->goodbyeDialogs})
        for (const auto& line : *group)
            any = any || line != nullptr;
    if (!any) {
        delete pack;
        return nullptr;
    }
    return pack;
}

void MerchantDialogPak::LoadGroup(const LoadTable& table, const char* prefix, Group& group)
{
    const std::string name(prefix);
    for (int n = 1; n <= kGroupSize; ++n) {
        const std::string number = std::to_string(n);
        // Keys count from 1 and slots from 0: the prefix "long" with n = 2 reads
        // longDialogTextTag2 into slot 1. The empty animation key makes LoadDialogLine skip that
        // lookup.
        group[n - 1] = LoadDialogLine(table, name + "DialogTextTag" + number, name + "DialogSoundFile" + number,
                                      name + "DialogSoundVolume" + number, "");
    }
}

bool MerchantDialogPak::Load(const std::string& record)
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return false;
    globalDialog = LoadDialogLine(*table, "globalDialogTextTag1", "globalDialogSoundFile1",
                                  "globalDialogSoundVolume1", "");
    LoadGroup(*table, "long", longDialogs);
    LoadGroup(*table, "short", shortDialogs);
    LoadGroup(*table, "goodbye", goodbyeDialogs);
    shortGreetingTime = table->GetInt("shortGreetingTimerTime", 0);
    sequential = table->GetBool("sequential", false);
    return true;
}

void MerchantDialogPak::ResetDialogs()
{
    if (globalDialog != nullptr)
        globalDialog->Reset();
    for (Group* group : {&longDialogs, &shortDialogs, &goodbyeDialogs})
        for (const auto& line : *group)
            if (line != nullptr)
                line->Reset();
}

// Draws from the unplayed lines, so a group is used up before a line returns. With three lines of
// which the first and third are played, only the second can be drawn; once it is spoken, the next
// call resets all three. Dialog's Speak sets the played flag, not this choice.
Dialog* MerchantDialogPak::ChooseFromGroup(const Group& group)
{
    std::vector<Dialog*> candidates;
    for (const auto& line : group)
        if (line != nullptr && !line->HasBeenPlayed())
            candidates.push_back(line.get());
    if (candidates.empty()) {
        for (const auto& line : group)
            if (line != nullptr) {
                line->Reset();
                candidates.push_back(line.get());
            }
    }
    // Only a group without lines is still empty here; returning also keeps the upper bound below
    // from becoming -1.
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<size_t>(RandomPauseInt(0, static_cast<int>(candidates.size()) - 1))];
}

Dialog* MerchantDialogPak::ChooseNextDialog()
{
    switch (mode) {
    case ModeGreeting:
        // The greeting is repeated whether or not it has been played; short lines, then long ones,
        // stand in only when there is none.
        if (globalDialog != nullptr)
            return globalDialog.get();
        if (Dialog* line = ChooseFromGroup(shortDialogs))
            return line;
        return ChooseFromGroup(longDialogs);
    case ModeLong:
        return ChooseFromGroup(longDialogs);
    case ModeShort:
        if (Dialog* line = ChooseFromGroup(shortDialogs))
            return line;
        return ChooseFromGroup(longDialogs);
    case ModeGoodbye:
        return ChooseFromGroup(goodbyeDialogs);
    // SetMode takes any int32_t, so values outside the enum end up here.
    default:
        return current;
    }
}

} // namespace GAME
