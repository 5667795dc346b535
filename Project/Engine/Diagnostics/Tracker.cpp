/*
 * Keeps statistics of several kinds in a two-level map, heading then key, and turns them into
 * lines for the screen or a text file. The public setters and getters take the lock and then go
 * through FindOrCreate or Find, which check the arguments and the kind of the stored value. Those
 * two helpers do not lock, so the caller must already hold the lock and keep it while it uses the
 * pointer it got. Values under the frame statistics heading are also reset by Update, so they have
 * to be displayed before that call to show what was gathered.
 */
#include "Engine/Diagnostics/Tracker.h"

#include <cstdio>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"

namespace GAME {

// The text is itself the map key: Update and GetFrameStatsLines find the frame statistics by it.
// The two-digit numbers keep the string order equal to the number order; without the leading zero,
// "10." would sort before "2.".
const char* const kHeadingFrameStats = "01. FrameStats";
const char* const kHeadingMap = "02. Map";
const char* const kHeadingPathing = "03. Pathing";
const char* const kHeadingGame = "04. Game Stats";
const char* const kHeadingPlayer = "05. Player Stats";
const char* const kHeadingPlayerSkill = "06. Player Skills";
const char* const kHeadingPlayerSkillUsedByType = "07. Player Skills Used";
const char* const kHeadingPlayerSessionStart = "08. Player Session Start";
const char* const kHeadingPlayerSessionEnd = "09. Player Session End";
const char* const kHeadingPlayerItems = "10. Player Items";
const char* const kHeadingMonster = "11. Monster Stats";
const char* const kHeadingMonsterSkill = "12. Monster Skills";
const char* const kHeadingMonsterSkillUsedByType = "13. Monster Skills Used";
const char* const kHeadingKilledMonsterByType = "14. Monsters Killed";
const char* const kHeadingSkills = "15. Skill Stats";
const char* const kHeadingSkillsUsedByType = "16. Skill Used";
const char* const kHeadingItem = "17. Item Stats";
const char* const kHeadingPrefix = "18. Item Prefix's";
const char* const kHeadingSuffix = "19. Item Suffix's";
const char* const kHeadingDroppedItemByType = "20. Items Dropped";
const char* const kHeadingPickedUpItemByType = "21. Items Picked Up";
const char* const kHeadingUsedItemByType = "22. Items Used";
const char* const kHeadingRelic = "23. Relics";
const char* const kHeadingRelicUsedByType = "24. Relics Used";
const char* const kHeadingPets = "25. Pets";
const char* const kHeadingPetsReleased = "26. Pets Released";
const char* const kHeadingItemsCreated = "27. Items Created";
const char* const kHeadingProxyStats = "28. Proxy Stats";

Tracker::Tracker() = default;

Tracker::~Tracker()
{
    Clear();
}

// Serves null arguments as well as values of another kind. Null is replaced by an empty text
// because "%s" must not be given a null pointer.
void Tracker::LogInvalidType(const char* operation, const char* heading, const char* key)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "%s has encountered an invalid type for property (%s, %s)", operation,
                     heading != nullptr ? heading : "", key != nullptr ? key : "");
}

template <class T>
const T* Tracker::Find(const char* operation, const char* heading, const char* key) const
{
    if (heading == nullptr || key == nullptr)
    {
        LogInvalidType(operation, heading, key);
        return nullptr;
    }
    // The null test has to come first, since the lookup builds a std::string from the pointer.
    // Using find rather than operator[] keeps a read from creating entries.
    const auto keys = headings.find(heading);
    if (keys == headings.end())
        return nullptr;
    const auto property = keys->second.find(key);
    if (property == keys->second.end())
        return nullptr;
    // The cast gives null when the stored object is of another class, which is logged; a missing
    // heading or key returned null above without a log line.
    const T* typed = dynamic_cast<const T*>(property->second.get());
    if (typed == nullptr)
        LogInvalidType(operation, heading, key);
    return typed;
}

template <class T>
T* Tracker::FindOrCreate(const char* operation, const char* heading, const char* key)
{
    if (heading == nullptr || key == nullptr)
    {
        LogInvalidType(operation, heading, key);
        return nullptr;
    }
    // The operator[] calls add the heading and key when they are missing, and a null slot then
    // marks a new entry. It is filled at once because Update and Save call through the stored
    // pointers without a null test.
    std::unique_ptr<TrackerProperty>& slot = headings[heading][key];
    if (slot == nullptr)
    {
        auto created = std::make_unique<T>();
        T* typed = created.get();
        slot = std::move(created);
        return typed;
    }
    // On a mismatch the existing value stays as it is and the caller gets null. After SetInt on a
    // key, for example, PushInt on the same key only logs.
    T* typed = dynamic_cast<T*>(slot.get());
    if (typed == nullptr)
        LogInvalidType(operation, heading, key);
    return typed;
}

void Tracker::SetInt(const char* heading, const char* key, int value)
{
    // The lock is held until the method returns because the property belongs to the map: a Clear
    // from another thread in between would delete it.
    CriticalSectionLock hold(lock);
    if (TrackerInt* property = FindOrCreate<TrackerInt>("Tracker::SetInt", heading, key))
        property->Set(value);
}

void Tracker::IncrementInt(const char* heading, const char* key)
{
    CriticalSectionLock hold(lock);
    // A new TrackerInt starts at 0, so the first call stores 1. Reading and writing back under one
    // lock keeps two threads from losing a count.
    if (TrackerInt* property = FindOrCreate<TrackerInt>("Tracker::IncrementInt", heading, key))
        property->Set(property->Get() + 1);
}

void Tracker::DecrementInt(const char* heading, const char* key)
{
    CriticalSectionLock hold(lock);
    // The logged name keeps its historical spelling.
    if (TrackerInt* property = FindOrCreate<TrackerInt>("Tracker::DevrementInt", heading, key))
        property->Set(property->Get() - 1);
}

void Tracker::PushInt(const char* heading, const char* key, int value)
{
    CriticalSectionLock hold(lock);
    if (TrackerIntList* property = FindOrCreate<TrackerIntList>("Tracker::PushInt", heading, key))
        property->Push(value);
}

void Tracker::SetReal(const char* heading, const char* key, float value)
{
    CriticalSectionLock hold(lock);
    if (TrackerReal* property = FindOrCreate<TrackerReal>("Tracker::SetReal", heading, key))
        property->Set(value);
}

void Tracker::PushReal(const char* heading, const char* key, float value)
{
    CriticalSectionLock hold(lock);
    if (TrackerRealList* property = FindOrCreate<TrackerRealList>("Tracker::PushReal", heading, key))
        property->Push(value);
}

void Tracker::SetString(const char* heading, const char* key, const std::string& value)
{
    CriticalSectionLock hold(lock);
    if (TrackerString* property = FindOrCreate<TrackerString>("Tracker::SetString", heading, key))
        property->Set(value);
}

void Tracker::PushString(const char* heading, const char* key, const std::string& value)
{
    CriticalSectionLock hold(lock);
    if (TrackerStringList* property = FindOrCreate<TrackerStringList>("Tracker::PushString", heading, key))
        property->Push(value);
}

void Tracker::PushItemInfo(const char* heading, const char* key, const TrackerItemInfoS& item)
{
    CriticalSectionLock hold(lock);
    if (TrackerItemInfoList* property = FindOrCreate<TrackerItemInfoList>("Tracker::PushItemInfo", heading, key))
        property->Push(item);
}

void Tracker::PushStringCounter(const char* heading, const char* key, const std::string& text)
{
    CriticalSectionLock hold(lock);
    if (TrackerStringCounter* property =
            FindOrCreate<TrackerStringCounter>("Tracker::PushStringCounter", heading, key))
        property->Add(text);
}

int Tracker::GetInt(const char* heading, const char* key) const
{
    CriticalSectionLock hold(lock);
    // Null stands for both a missing value and one of another kind, so the caller cannot tell
    // either from a stored 0.
    const TrackerInt* property = Find<TrackerInt>("Tracker::GetInt", heading, key);
    return property != nullptr ? property->Get() : 0;
}

int Tracker::GetInt(const char* heading, const char* key, unsigned index) const
{
    CriticalSectionLock hold(lock);
    const TrackerIntList* property = Find<TrackerIntList>("Tracker::GetInt", heading, key);
    // Two things can be absent here, the list and the element. In a list of three, index 2 is the
    // last that gives a value and index 3 gives 0.
    const int* value = property != nullptr ? property->Get(index) : nullptr;
    return value != nullptr ? *value : 0;
}

float Tracker::GetReal(const char* heading, const char* key) const
{
    CriticalSectionLock hold(lock);
    const TrackerReal* property = Find<TrackerReal>("Tracker::GetReal", heading, key);
    return property != nullptr ? property->Get() : 0.0f;
}

float Tracker::GetReal(const char* heading, const char* key, unsigned index) const
{
    CriticalSectionLock hold(lock);
    const TrackerRealList* property = Find<TrackerRealList>("Tracker::GetReal", heading, key);
    const float* value = property != nullptr ? property->Get(index) : nullptr;
    return value != nullptr ? *value : 0.0f;
}

std::string Tracker::GetString(const char* heading, const char* key) const
{
    CriticalSectionLock hold(lock);
    const TrackerString* property = Find<TrackerString>("Tracker::GetString", heading, key);
    // The returned string is built before the lock is released, so the copy is complete before
    // another thread can change the original.
    return property != nullptr ? property->Get() : std::string();
}

std::string Tracker::GetString(const char* heading, const char* key, unsigned index) const
{
    CriticalSectionLock hold(lock);
    const TrackerStringList* property = Find<TrackerStringList>("Tracker::GetString", heading, key);
    const std::string* value = property != nullptr ? property->Get(index) : nullptr;
    return value != nullptr ? *value : std::string();
}

void Tracker::Clear()
{
    CriticalSectionLock hold(lock);
    headings.clear();
}

void Tracker::Update(int /*elapsed*/)
{
    CriticalSectionLock hold(lock);
    // Only the values are reset; the keys stay, so an integer statistic is still listed
    // afterwards, with 0. The elapsed time plays no part.
    const auto keys = headings.find(kHeadingFrameStats);
    if (keys == headings.end())
        return;
    for (auto& entry : keys->second)
        entry.second->Reset();
}

std::vector<std::string> Tracker::GetFrameStatsLines() const
{
    CriticalSectionLock hold(lock);
    std::vector<std::string> lines;
    const auto keys = headings.find(kHeadingFrameStats);
    if (keys == headings.end())
        return lines;
    // A key "Count" holding 60 gives "Count - 60". The property's own separator is used only by
    // Save.
    for (const auto& entry : keys->second)
        lines.push_back(entry.first + " - " + entry.second->ToString());
    return lines;
}

void Tracker::DisplayFrameStats() const
{
    // The lines are gathered first so that the statistics display's lock is
    // never taken inside the tracker's.
    const std::vector<std::string> lines = GetFrameStatsLines();
    if (gEngine == nullptr)
        return;
    // As plain text: a '%' in a key or value is not a format.
    for (const std::string& line : lines)
        gEngine->AddStatisticText("%s", line.c_str());
}

bool Tracker::Save(const std::string& path)
{
    // The whole text is built in memory under the lock and written after its release, so slow file
    // access does not hold up threads that record statistics.
    std::string text;
    {
        CriticalSectionLock hold(lock);
        for (const auto& [heading, keys] : headings) {
            text += heading + "\n";
            // The separator depends on the kind: key "Deaths" with the integer 3 gives "Deaths,
            // 3", while a text list starts on a new line below a rule.
            for (const auto& [key, property] : keys)
                text += key + property->GetSeparator() + property->ToString() + "\n";
            text += "\n";
        }
    }
    // Written beside the target and renamed over it: a crash leaves the
    // last whole file.
    const std::string target = ToSystemPath(path);
    const std::string temporary = target + ".tmp";
    // Opening a file for writing does not create its folders, so they are made first.
    CreateParentFolders(target);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The order of the tests matters. The file is closed even after a short write, and closing can
    // itself report that buffered data did not reach the file. The rename runs only when both went
    // well, so an incomplete file never replaces the target.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace GAME
