/*
 * Loads an NPC's lines from a record and decides which one comes next. The default line goes
 * first, then the numbered lines, each once a round; a counter drops whenever a round is used up
 * and at zero brings in the irritation line. The played flags that Dialog sets on speaking drive
 * this choice, and the two reset methods rewind it to different degrees. LoadDialogLine also
 * builds the merchant pack's lines.
 */
#include "Game/Creatures/Npcs/NpcDialogPak.h"

#include "Game/Characters/Apparatus.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

std::unique_ptr<Dialog> LoadDialogLine(const LoadTable& table, const std::string& textKey,
                                       const std::string& soundKey, const std::string& volumeKey,
                                       const std::string& animationKey)
{
    const std::string text = table.GetValue(textKey.c_str(), "");
    const std::string sound = table.GetValue(soundKey.c_str(), "");
    if (text.empty() && sound.empty())
        return nullptr;
    auto line = std::make_unique<Dialog>();
    line->SetTextTag(text.c_str());
    line->SetAudioFile(sound.c_str());
    // Without a volume key the line gets volume 0, not Dialog's initial 1.
    line->SetVolume(table.GetFloat(volumeKey.c_str(), 0.0f));
    // An empty key is how a caller says that its lines have no animation.
    if (!animationKey.empty())
        line->SetAnimation(table.GetValue(animationKey.c_str(), ""));
    return line;
}

NpcDialogPak* NpcDialogPak::Spawn(const std::string& record)
{
    if (record.empty() || ObjectManager::Get()->LoadTableFile(record) == nullptr)
        return nullptr;
    auto* pack = new NpcDialogPak();
    pack->Load(record);
    // A record that does not exist reads as an empty table: no line at all
    // is taken as no record.
    if (pack->GetPrimaryDialog() == nullptr && pack->irritationDialog == nullptr) {
        delete pack;
        return nullptr;
    }
    return pack;
}

bool NpcDialogPak::Load(const std::string& record)
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return false;
    LoadFrom(*table);
    return true;
}

void NpcDialogPak::LoadFrom(const LoadTable& table)
{
    // This has to be the first line added, because AddDialog makes its first line the default. If
    // the record has none, the first numbered line found takes that place.
    if (auto line = LoadDialogLine(table, "defaultDialogTextTag", "defaultDialogSoundFile",
                                   "defaultDialogSoundVolume", "defaultDialogAnimation"))
        AddDialog(line.release());
    irritationDialog = LoadDialogLine(table, "irritationDialogTextTag", "irritationDialogSoundFile",
                                      "irritationDialogVolume", "irritationDialogAnimation");
    // Without an irritation line the round trips are not read; a counter of -1 is not counted
    // down.
    if (irritationDialog != nullptr)
        SetIrritationRoundTrips(table.GetInt("irritationRoundTrips", 0));
    // Gaps in the numbering are passed over, so dialogs holds no null entries and the loops over
    // it need no test.
    for (int n = 1; n <= kNumberedLines; ++n) {
        const std::string number = std::to_string(n);
        if (auto line = LoadDialogLine(table, "dialogTextTag" + number, "dialogSoundFile" + number,
                                       "dialogSoundVolume" + number, "dialogAnimation" + number))
            AddDialog(line.release());
    }
    shortGreetingTime = table.GetInt("shortGreetingTimerTime", 0);
    resetDistance = table.GetFloat("resetDistance", 0.0f);
    sequential = table.GetBool("sequential", false);
    replayDefaultDialog = table.GetBool("replayDefaultDialog", false);
}

// Takes ownership of the raw pointer, which is why LoadFrom releases its lines into it.
void NpcDialogPak::AddDialog(Dialog* dialog)
{
    if (dialog == nullptr)
        return;
    if (defaultDialog == nullptr)
        defaultDialog.reset(dialog);
    else
        dialogs.emplace_back(dialog);
}

Dialog* NpcDialogPak::GetPrimaryDialog() const
{
    if (defaultDialog != nullptr)
        return defaultDialog.get();
    return dialogs.empty() ? nullptr : dialogs.front().get();
}

int NpcDialogPak::GetPlaybackTime() const
{
    return current != nullptr ? current->GetPlaybackTime() : -1;
}

void NpcDialogPak::SetIrritationRoundTrips(int roundTrips)
{
    irritationCounter = irritationRoundTrips = roundTrips;
}

void NpcDialogPak::ResetIrritation()
{
    // Numbered lines keep their played flags here, so a round goes on where it was. The default
    // line is spoken again only if there are no numbered lines or the record asks for a replay.
    irritationCounter = irritationRoundTrips;
    irritated = false;
    if (defaultDialog != nullptr && (dialogs.empty() || replayDefaultDialog))
        defaultDialog->SetHasBeenPlayed(false);
}

void NpcDialogPak::ResetDialogs()
{
    irritated = false;
    if (defaultDialog != nullptr)
        defaultDialog->Reset();
    for (const auto& line : dialogs)
        line->Reset();
    irritationCounter = irritationRoundTrips;
}

Dialog* NpcDialogPak::ChooseNextDialog()
{
    // Once played, the default line returns only when the pack has no other line.
    if (defaultDialog != nullptr &&
        (!defaultDialog->HasBeenPlayed() || (dialogs.empty() && irritationDialog == nullptr)))
        return defaultDialog.get();
    // Without numbered lines the counter plays no part: after the default line, each choice gives
    // the irritation line.
    if (dialogs.empty())
        return irritationDialog != nullptr ? irritationDialog.get() : current;
    std::vector<Dialog*> candidates;
    for (const auto& line : dialogs)
        if (!line->HasBeenPlayed())
            candidates.push_back(line.get());
    if (candidates.empty()) {
        // The counter drops when a used-up round is refilled. With two numbered lines and 2 round
        // trips, four numbered lines are spoken, the counter going to 1 at the third choice; the
        // fifth choice takes it to 0 and gives the irritation line. It then stays at 0, so that
        // line repeats until a reset.
        if (irritationCounter != -1)
            --irritationCounter;
        for (const auto& line : dialogs) {
            line->Reset();
            candidates.push_back(line.get());
        }
    }
    if (irritationCounter == 0 && irritationDialog != nullptr) {
        irritated = true;
        return irritationDialog.get();
    }
    // Candidates keep the order the lines were added in, so the front is the earliest unplayed
    // one.
    if (sequential)
        return candidates.front();
    // dialogs is not empty here, so the refill above leaves at least one candidate and the upper
    // bound is 0 or more.
    return candidates[static_cast<size_t>(RandomPauseInt(0, static_cast<int>(candidates.size()) - 1))];
}

} // namespace GAME
