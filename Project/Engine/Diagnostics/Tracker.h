#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Diagnostics/TrackerProperty.h"

namespace GAME {

// The standard headings. They sort in the order of their numbers.
extern const char* const kHeadingFrameStats;
extern const char* const kHeadingMap;
extern const char* const kHeadingPathing;
extern const char* const kHeadingGame;
extern const char* const kHeadingPlayer;
extern const char* const kHeadingPlayerSkill;
extern const char* const kHeadingPlayerSkillUsedByType;
extern const char* const kHeadingPlayerSessionStart;
extern const char* const kHeadingPlayerSessionEnd;
extern const char* const kHeadingPlayerItems;
extern const char* const kHeadingMonster;
extern const char* const kHeadingMonsterSkill;
extern const char* const kHeadingMonsterSkillUsedByType;
extern const char* const kHeadingKilledMonsterByType;
extern const char* const kHeadingSkills;
extern const char* const kHeadingSkillsUsedByType;
extern const char* const kHeadingItem;
extern const char* const kHeadingPrefix;
extern const char* const kHeadingSuffix;
extern const char* const kHeadingDroppedItemByType;
extern const char* const kHeadingPickedUpItemByType;
extern const char* const kHeadingUsedItemByType;
extern const char* const kHeadingRelic;
extern const char* const kHeadingRelicUsedByType;
extern const char* const kHeadingPets;
extern const char* const kHeadingPetsReleased;
extern const char* const kHeadingItemsCreated;
extern const char* const kHeadingProxyStats;

// The play statistics: typed values filed under a heading and a key, which
// any thread may set, push to or count up. Reached through Tracker::Get.
//
// A value keeps the kind it was created with: an operation of another kind
// on it changes nothing, answers the default and is logged. Only the
// setters, pushers and counters create headings and keys; the getters never
// do. A null heading or key is refused the same way.
class Tracker : public Singleton<Tracker>
{
public:
    Tracker();
    virtual ~Tracker();

    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    void SetInt(const char* heading, const char* key, int value);
    // Creates the value with 1 (or -1) when missing.
    void IncrementInt(const char* heading, const char* key);
    void DecrementInt(const char* heading, const char* key);
    void PushInt(const char* heading, const char* key, int value);
    void SetReal(const char* heading, const char* key, float value);
    void PushReal(const char* heading, const char* key, float value);
    void SetString(const char* heading, const char* key, const std::string& value);
    void PushString(const char* heading, const char* key, const std::string& value);
    void PushItemInfo(const char* heading, const char* key, const TrackerItemInfoS& item);
    // Counts the text once more under the key, adding it with 1 when new.
    void PushStringCounter(const char* heading, const char* key, const std::string& text);

    // 0 when missing, of another kind or, with an index, past the end.
    int GetInt(const char* heading, const char* key) const;
    int GetInt(const char* heading, const char* key, unsigned index) const;
    float GetReal(const char* heading, const char* key) const;
    float GetReal(const char* heading, const char* key, unsigned index) const;
    // A copy, so that another thread changing the value cannot pull it from
    // under the caller. Empty when missing, of another kind or past the end.
    std::string GetString(const char* heading, const char* key) const;
    std::string GetString(const char* heading, const char* key, unsigned index) const;

    // Deletes every value and heading.
    void Clear();
    // Resets every value under the frame statistics heading.
    void Update(int elapsed);
    // Adds one statistics line per frame statistic to the engine's display.
    void DisplayFrameStats() const;
    // "key - text form" for every value under the frame statistics heading,
    // in key order: the lines DisplayFrameStats shows.
    std::vector<std::string> GetFrameStatsLines() const;
    // Writes every value as text: each heading on a line of its own, then
    // one "key<separator>text form" line per value in key order, then an
    // empty line; headings in their order. The folders on the way are made.
    // False when the file cannot be written (an older file then stays).
    bool Save(const std::string& path);

private:
    using KeyMap = std::map<std::string, std::unique_ptr<TrackerProperty>>;

    // The value of the kind T under heading and key: null when missing or
    // of another kind (logged under the operation's name).
    template <class T>
    const T* Find(const char* operation, const char* heading, const char* key) const;
    // As Find, creating the value when missing.
    template <class T>
    T* FindOrCreate(const char* operation, const char* heading, const char* key);

    static void LogInvalidType(const char* operation, const char* heading, const char* key);

    std::map<std::string, KeyMap> headings;
    mutable CriticalSection lock;
};

} // namespace GAME
