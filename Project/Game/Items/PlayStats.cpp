/*
 * Counts what a character does in play and turns the counts into a score and two text reports.
 * Callers raise counters and tallies as things happen; Update turns frame time into whole seconds,
 * which date the recent damage and divide the whole-game rates. Update and StreamProperties mark
 * the reports stale, and Display and Dump rebuild them only then, so a counter raised after a
 * rebuild shows once one of those two has run. The score formula is read at the pre-run event and
 * fetches its variables through GetDesignerVariable. Greatest-monster records are kept per
 * difficulty.
 */
#include "Game/Items/PlayStats.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Utility.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

namespace {

// An entry exactly 5 seconds old still counts; UpdateStrings drops those that are older. Its
// factor 0.2 is one over this number, so the two must change together.
constexpr uint32_t kRecentDamageSeconds = 5;

const char* PlayStatsReductionText(PlayStatsDamageReductionType type)
{
    // The position in the table is the enum's value, so 5 gives "Blocked". A new enum value needs
    // its text at the same position.
    static constexpr const char* kTexts[] = {"Unknown",    "AbsorbtionProtection", "Absorbtion",    "Protection",
                                             "ArmorRating", "Blocked",             "ArmorAbsorbed", "Resisted"};
    const int index = static_cast<int>(type);
    // The index is checked at both ends because the enum is a plain int32_t and can carry a value
    // without a name; such a value reads "Unknown".
    return index >= 0 && index < static_cast<int>(std::size(kTexts)) ? kTexts[index] : "Unknown";
}

const char* PlayStatsLifeText(PlayStatsLifeType type)
{
    // Ordered by the enum's values like the reduction texts: 3 gives "Regeneration".
    static constexpr const char* kTexts[] = {"Unknown", "Potion", "Skill", "Regeneration", "Shrine"};
    const int index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(std::size(kTexts)) ? kTexts[index] : "Unknown";
}

std::string PlayStatsFormat(const char* format, va_list arguments)
{
    // Room for 1024 characters and the terminator. vsnprintf cuts a longer line there instead of
    // writing past the buffer.
    char line[1025];
    std::vsnprintf(line, sizeof(line), format, arguments);
    return line;
}

} // namespace

std::string PlayStatsDamageType::GetText() const
{
    static constexpr const char* kKindNames[] = {"Retaliation", "Reflection", "RacialBonus",
                                                 "BuffRadius",  "BuffAttackRadius", "BuffSelf"};
    // Only kind 1 looks at the damage type; a type without a name leaves nothing after the colons.
    if (kind == 1) {
        const char* detail = GetCombatAttributeTypeName(type);
        return std::string("CombatAttributeType::") + (detail != nullptr ? detail : "");
    }
    // The names start at kind 2, hence the shift: kind 2 reads index 0, "Retaliation::Unknown",
    // and kind 7 reads index 5, "BuffSelf::Unknown".
    if (kind >= 2 && kind <= 7)
        return std::string(kKindNames[kind - 2]) + "::Unknown";
    return "Unknown::Unknown";
}

// ---- Life cycle ----

PlayStats::PlayStats() : preRunHandler(*this) {}

PlayStats::~PlayStats() = default;

// Registers itself with the event manager, which from then on holds this address. The handler is a
// member declared after the statistics it reaches, so they are built before it and destroyed after
// it has unregistered.
PlayStats::PreRunHandler::PreRunHandler(PlayStats& owner) : owner(owner)
{
    EventManager::Get()->Register(kPreRunEventId, this);
}

PlayStats::PreRunHandler::~PreRunHandler()
{
    // At shutdown the event manager may already be gone; asking first avoids calling Get() for a
    // manager that no longer exists.
    if (EventManager::HasInstantiated())
        EventManager::Get()->UnRegister(kPreRunEventId, this);
}

void PlayStats::PreRunHandler::HandleEvent(const GameEvent* /*event*/)
{
    owner.OnPreRun();
}

void PlayStats::OnPreRun()
{
    // Without an object manager or a score record nothing is loaded, and the formula held so far,
    // if there is one, stays.
    ObjectManager* objects = ObjectManager::Get();
    if (const LoadTable* table = objects != nullptr ? objects->LoadTableFile(kScoreRecord) : nullptr)
        Load(*table);
}

void PlayStats::Load(const LoadTable& table)
{
    const char* text = table.GetValue("scoreEquation", "");
    if (text == nullptr || *text == '\0')
        return;
    // The old formula is replaced before the new text is parsed, so a failed parse ends with none
    // and GetScore gives 0. Passing this object lets the formula resolve its names through
    // GetDesignerVariable.
    scoreEquation = std::make_unique<DesignerEquation_Algebra>();
    if (!scoreEquation->ParseEquation(text, this))
        scoreEquation.reset();
}

void PlayStats::Update(int milliseconds)
{
    millisecondAccumulator += milliseconds;
    // Time short of a second is carried over, so no milliseconds are lost. Two frames of 600 give
    // 1200: one second is added and 200 remain; a frame of 900 then makes 1100, another second,
    // and leaves 100.
    const int seconds = static_cast<int>(std::floor((millisecondAccumulator + millisecondRemainder) * 0.001));
    if (seconds >= 1) {
        playTime += static_cast<uint32_t>(seconds);
        millisecondRemainder = millisecondRemainder + millisecondAccumulator - 1000 * seconds;
        millisecondAccumulator = 0;
    }
    // Set on each call, even when no second was completed, because the counters do not mark the
    // reports themselves.
    stale = true;
}

// ---- Counters ----

void PlayStats::IncrementKills(uint32_t experience, uint32_t victimHits)
{
    // The hits a victim took are added here, at its death, which is what makes hits per kill an
    // average: victims of 3 and 5 hits give 8 / 2 = 4.00.
    ++kills;
    experienceFromKills += experience;
    hitsInflicted += victimHits;
}

void PlayStats::IncrementPotion(const OneShot* potion)
{
    // No potion, or a one-shot of another class, changes neither counter.
    if (potion == nullptr)
        return;
    if (potion->GetRTTIClassInfo().IsA(OneShot_PotionHealth::GetStaticClassInfo()))
        ++healthPotionsUsed;
    else if (potion->GetRTTIClassInfo().IsA(OneShot_PotionMana::GetStaticClassInfo()))
        ++manaPotionsUsed;
}

void PlayStats::SetShieldBlockChance(float chance)
{
    // The flag rather than the value decides whether the report has a block line, so a chance of 0
    // is still shown.
    shieldSet = true;
    shieldBlockChance = chance;
}

void PlayStats::TallyDamageInflicted(float amount, const PlayStatsDamageType& type)
{
    // The map entry starts at 0 the first time a type is seen, so no type has to be set up
    // beforehand.
    inflicted[type] += amount;
    // Dated with whole seconds of play, the same clock UpdateStrings measures the age against.
    recentDamage.push_back({playTime, type, amount});
    // Compares single amounts, not sums: after hits of 30 and 40 the greatest is 40. Retaliation,
    // reflection and the other kinds do not take part.
    if (type.kind == 1 && amount > greatestDamageInflicted)
        greatestDamageInflicted = amount;
}

unsigned PlayStats::DifficultyIndex()
{
    // Picks the slot in the three-element monster arrays. Without an engine, or with a value
    // outside 0 to 2, the first slot is used, so the index cannot leave the arrays.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return difficulty >= 0 && difficulty < 3 ? static_cast<unsigned>(difficulty) : 0u;
}

const std::string& PlayStats::GetGreatestMonsterKilledName() const
{
    return greatestMonsterNames[DifficultyIndex()];
}

void PlayStats::SetGreatestMonsterKilledName(const std::string& name)
{
    greatestMonsterNames[DifficultyIndex()] = name;
}

uint32_t PlayStats::GetGreatestMonsterKilledLevel() const
{
    return greatestMonsterLevels[DifficultyIndex()];
}

void PlayStats::SetGreatestMonsterKilledLevel(uint32_t level)
{
    greatestMonsterLevels[DifficultyIndex()] = level;
}

float PlayStats::GetGreatestMonsterKilledLifeAndMana() const
{
    return greatestMonsterLifeAndMana[DifficultyIndex()];
}

void PlayStats::SetGreatestMonsterKilledLifeAndMana(float value)
{
    greatestMonsterLifeAndMana[DifficultyIndex()] = value;
}

// ---- Score ----

bool PlayStats::GetDesignerVariable(const char* name, float& value)
{
    // The names a score formula may use. The values are read afresh on each request, so the score
    // follows the counters. Minutes are whole: 119 seconds count as 1.
    const std::pair<const char*, float> variables[] = {
            {"playTimeInMinutes", static_cast<float>(playTime / 60)},
            {"numberOfDeaths", static_cast<float>(deaths)},
            {"experienceFromKills", static_cast<float>(experienceFromKills)},
            {"numberOfKills", static_cast<float>(kills)},
            {"healthPotionsUsed", static_cast<float>(healthPotionsUsed)},
            {"manaPotionsUsed", static_cast<float>(manaPotionsUsed)},
            {"maxLevel", static_cast<float>(maxLevel)},
            {"greatestDamageInflicted", greatestDamageInflicted}};
    for (const auto& [variable, number] : variables)
        if (std::strcmp(name, variable) == 0) {
            value = number;
            return true;
        }
    // An unknown name leaves the value untouched and is reported as false.
    return false;
}

int PlayStats::GetScore()
{
    // Evaluated on each call and not stored; a result of 1234.9 gives 1234.
    return scoreEquation != nullptr ? static_cast<int>((*scoreEquation)()) : 0;
}

// ---- Reports ----

void PlayStats::AddRealTimeString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    realTimeStrings.push_back(PlayStatsFormat(format, arguments));
    va_end(arguments);
}

void PlayStats::AddLogString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logStrings.push_back(PlayStatsFormat(format, arguments));
    va_end(arguments);
}

float PlayStats::PerSecond(float value) const
{
    // Before the first whole second there is no rate to speak of.
    return playTime != 0 ? value / static_cast<float>(playTime) : 0.0f;
}

// Rebuilds both lists from nothing. Old recent damage has to go before the sum is taken, or it
// would count in the damage per second.
void PlayStats::UpdateStrings()
{
    realTimeStrings.clear();
    logStrings.clear();
    recentDamage.remove_if([this](const RecentDamage& entry) {
        // Loading can set the play time below an entry's time, and a plain unsigned difference
        // would then wrap. Taking the larger minus the smaller gives a true distance: an entry at
        // 100 seen at 20 has age 80 and is dropped.
        const uint32_t age = playTime >= entry.time ? playTime - entry.time : entry.time - playTime;
        return age > kRecentDamageSeconds;
    });
    const uint32_t t = playTime;

    float recent = 0.0f;
    for (const RecentDamage& entry : recentDamage)
        recent += entry.amount;
    AddRealTimeString("Play Statistics:");
    AddRealTimeString("    Play Time:           %d min %d sec", static_cast<int>(t / 60), static_cast<int>(t % 60));
    AddRealTimeString("    Total Score:         %d", GetScore());
    AddRealTimeString("    Number of deaths:    %d", static_cast<int>(deaths));
    AddRealTimeString("    Number of kills:     %d", static_cast<int>(kills));
    AddRealTimeString("    Health potions used: %d", static_cast<int>(healthPotionsUsed));
    AddRealTimeString("    Mana potions used:   %d", static_cast<int>(manaPotionsUsed));
    AddRealTimeString("    Max. level achieved: %d", static_cast<int>(maxLevel));
    AddRealTimeString("%s", "");
    // The sum of the last 5 seconds divided by 5: 50 points of damage show as 10.00. It is divided
    // by 5 even when less time has been played.
    AddRealTimeString("    Damage per second: %0.2f", static_cast<double>(recent * 0.2f));
    AddRealTimeString("%s", "");
    AddRealTimeString("    Skills Used:");
    for (const auto& [skill, uses] : skillUses)
        AddRealTimeString("        %s : %d", skill.c_str(), uses);
    AddRealTimeString("    Life healed: %.2f", static_cast<double>(GetLifeGained()));
    if (shieldSet)
        AddRealTimeString("    Shield block chance    : %.2f", static_cast<double>(shieldBlockChance));

    AddLogString("    Kills per second (whole game): %.2f", static_cast<double>(PerSecond(static_cast<float>(kills))));
    AddLogString("    Average hits per kill: %.2f",
                 kills != 0 ? static_cast<double>(hitsInflicted) / static_cast<double>(kills) : 0.0);
    AddLogString("    Damage per second (whole game, by type)");
    for (const auto& [type, sum] : inflicted)
        AddLogString("         %s %.2f", type.GetText().c_str(), static_cast<double>(PerSecond(sum)));
    AddLogString("%s", "");
    AddLogString("  Damage Totals");
    AddLogString("%s", "");
    AddLogString("    Damage Inflicted (by type)");
    for (const auto& [type, sum] : inflicted)
        AddLogString("         %s %.2f", type.GetText().c_str(), static_cast<double>(sum));
    AddLogString("    Damage Inflicted (total)   %.2f", static_cast<double>(GetDamageInflicted()));
    AddLogString("%s", "");
    AddLogString("    Damage Received (by type)");
    for (const auto& [type, sum] : received)
        AddLogString("         %s %.2f", type.GetText().c_str(), static_cast<double>(sum));
    AddLogString("    Damage Received (total)   %.2f", static_cast<double>(GetDamageReceived()));
    AddLogString("    Damage Reduction (by type)");
    float reductionTotal = 0.0f;
    for (const auto& [type, sum] : reductions) {
        AddLogString("         %s %.2f", PlayStatsReductionText(type), static_cast<double>(sum));
        reductionTotal += sum;
    }
    AddLogString("    Damage Reduction (total)   %.2f", static_cast<double>(reductionTotal));
    AddLogString("%s", "");
    AddLogString("  Experience");
    AddLogString("         Total Gained %d", static_cast<int>(experienceGained));
    // The loss is held as a negative number, so 50 points lost print as -50, and the rate below is
    // negative too.
    AddLogString("         Total Lost   %d", experienceLost);
    AddLogString("         Gained per second %.2f",
                 static_cast<double>(PerSecond(static_cast<float>(experienceGained))));
    AddLogString("         Lost per second   %.2f", static_cast<double>(PerSecond(static_cast<float>(experienceLost))));
    AddLogString("%s", "");
    AddLogString("  Life healed (by type)");
    for (const auto& [type, sum] : lifeByType)
        AddLogString("         %s %.2f", PlayStatsLifeText(type), static_cast<double>(sum));
    AddLogString("%s", "");
    AddLogString("  Mana used (total):      %.2f", static_cast<double>(manaUsed));
    AddLogString("  Mana used (per second): %.2f", static_cast<double>(PerSecond(manaUsed)));
    AddLogString("%s", "");
    AddLogString("  Critical hits inflicted: %d", static_cast<int>(criticalHitsInflicted));
    AddLogString("  Critical hits received:  %d", static_cast<int>(criticalHitsReceived));
    AddLogString("   Monster misses: %d", static_cast<int>(missedBy));
    AddLogString("   Player misses:  %d", static_cast<int>(misses));
    stale = false;
}

void PlayStats::Display()
{
    if (stale)
        UpdateStrings();
    if (gEngine == nullptr)
        return;
    // The line is passed as an argument and not as the format, so a percent sign in a skill's
    // record name is printed as it stands.
    for (const std::string& line : realTimeStrings)
        gEngine->AddStatisticText("%s", line.c_str());
}

void PlayStats::Dump()
{
    if (stale)
        UpdateStrings();
    // The engine's log writes nothing; the lines are what a reader of the
    // log would see.
    if (gEngine == nullptr)
        return;
    // Priority 0 is used for both lists, real-time lines first.
    for (const std::string& line : realTimeStrings)
        gEngine->Log(static_cast<LogPriority>(0), "%s", line.c_str());
    for (const std::string& line : logStrings)
        gEngine->Log(static_cast<LogPriority>(0), "%s", line.c_str());
}

// One routine for both directions: the stream decides whether each member is written or filled.
// Tallies by type, skill uses, misses and experience gained or lost are not among the keys, so
// they do not travel with the file.
void PlayStats::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    stream->BeginBlock();
    stream->StreamPropertyEx("playTimeInSeconds", playTime);
    stream->StreamPropertyEx("numberOfDeaths", deaths);
    stream->StreamPropertyEx("numberOfKills", kills);
    stream->StreamPropertyEx("experienceFromKills", experienceFromKills);
    stream->StreamPropertyEx("healthPotionsUsed", healthPotionsUsed);
    stream->StreamPropertyEx("manaPotionsUsed", manaPotionsUsed);
    stream->StreamPropertyEx("maxLevel", maxLevel);
    stream->StreamPropertyEx("numHitsReceived", hitsReceived);
    stream->StreamPropertyEx("numHitsInflicted", hitsInflicted);
    stream->StreamPropertyEx("greatestDamageInflicted", greatestDamageInflicted);
    // One literal key per kind, repeated for the three difficulties. The
    // file keeps names as wide text and life and mana as a whole number.
    for (unsigned difficulty = 0; difficulty < 3; ++difficulty) {
        // Converted copies are streamed instead of the members. They start with the held values,
        // so a key missing on reading hands the held name back.
        std::u16string name = Utf8ToUtf16(greatestMonsterNames[difficulty]);
        stream->StreamPropertyEx("(*greatestMonsterKilledName)[i]", name);
        stream->StreamPropertyEx("(*greatestMonsterKilledLevel)[i]", greatestMonsterLevels[difficulty]);
        const float held = greatestMonsterLifeAndMana[difficulty];
        // Converting a float outside the unsigned range is undefined, so both ends are handled
        // first. Zero, negatives and NaN fail the comparison and give 0; 4294967040 is the largest
        // float below 2^32, and from there on the maximum is stored.
        unsigned lifeAndMana = !(held > 0.0f) ? 0u : held >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<unsigned>(held);
        stream->StreamPropertyEx("(*greatestMonsterKilledLifeAndMana)[i]", lifeAndMana);
        // Copied back only when reading. Otherwise writing a save would change the record held in
        // memory, turning 812.6 into 812.
        if (stream->IsReading()) {
            greatestMonsterNames[difficulty] = Utf16ToUtf8(name);
            greatestMonsterLifeAndMana[difficulty] = static_cast<float>(lifeAndMana);
        }
    }
    stream->StreamPropertyEx("criticalHitsInflicted", criticalHitsInflicted);
    stream->StreamPropertyEx("criticalHitsReceived", criticalHitsReceived);
    stream->EndBlock();
    // After reading, the report lines still describe the old values; the next Display or Dump must
    // rebuild them.
    stale = true;
}

} // namespace GAME
