/*
 * Keeps a character's level in step with its running total of experience by comparing it with
 * thresholds from a designer formula. Threshold is the one place that evaluates the formula: it
 * stores the asked level in equationLevel, which GetDesignerVariable hands back as "playerLevel".
 * ReceiveExperience climbs through these thresholds, and LoseExperience stops where the current
 * level begins. Load has to run first, since maxLevel is 0 until then and no level can be gained.
 */
#include "Game/Items/ExperienceLevelControl.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/RecordValues.h"

namespace GAME {

namespace {

constexpr unsigned kUnsignedMax = std::numeric_limits<unsigned>::max();
constexpr unsigned kTutorialPageLevel8 = 20;

unsigned SaturatingAdd(unsigned value, unsigned add)
{
    // Comparing with the room left keeps the test itself from overflowing: at 4294967290 there is
    // room for 5, so adding 10 gives the maximum.
    return add > kUnsignedMax - value ? kUnsignedMax : value + add;
}

unsigned SignedAdd(unsigned value, int delta)
{
    // In 64 bits a negative delta stays negative: 3 and -5 give -2, which becomes 0.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    if (sum < 0)
        return 0;
    return sum > static_cast<int64_t>(kUnsignedMax) ? kUnsignedMax : static_cast<unsigned>(sum);
}

} // namespace

void ExperienceLevelControl::Load(const LoadTable& table)
{
    const std::string levelRecord = table.GetValue("levelFileName", "");
    if (!levelRecord.empty())
        if (const LoadTable* levels = ObjectManager::Get()->LoadTableFile(levelRecord); levels != nullptr) {
            modifierPointsPerLevel = levels->GetInt("characterModifierPoints", 0);
            skillPointsPerLevel = levels->GetInt("skillModifierPoints", 0);
            strengthIncrement = levels->GetInt("strengthIncrement", 0);
            dexterityIncrement = levels->GetInt("dexterityIncrement", 0);
            intelligenceIncrement = levels->GetInt("intelligenceIncrement", 0);
            lifeIncrement = levels->GetInt("lifeIncrement", 0);
            manaIncrement = levels->GetInt("manaIncrement", 0);
            initialSkillPoints = levels->GetInt("initialSkillPoints", 0);
            maxLevel = NonNegative(levels->GetInt("maxPlayerLevel", 0));
            // The old formula goes first and a new one is kept only once it has parsed, so a level
            // record with an empty or bad formula leaves none.
            equation.reset();
            const std::string text = levels->GetValue("experienceLevelEquation", "");
            auto parsed = std::make_unique<DesignerEquation_Algebra>();
            if (!text.empty() && parsed->ParseEquation(text.c_str(), this))
                equation = std::move(parsed);
            else if (!text.empty() && gEngine != nullptr)
                gEngine->Log(LogPriorityWarning,
                             "-=- Experience Level Control Equation load failure : experienceEquation ");
        }
    const unsigned difficulty = gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
    const int base = table.GetArrayInt("charLevel", difficulty, 1);
    const unsigned fixer = owner != nullptr ? owner->GetCharLevelGapFixer(difficulty) : 0;
    level = NonNegative(base) + fixer;
    experience = NonNegative(table.GetInt("experiencePoints", 0));
    modifierPoints = NonNegative(table.GetInt("modifierPoints", 0));
    // initialSkillPoints is the default for a missing "skillPoints", so the level record has to be
    // read before this line.
    skillPoints = NonNegative(table.GetInt("skillPoints", initialSkillPoints));
}

bool ExperienceLevelControl::GetDesignerVariable(const char* name, float& value)
{
    if (std::strcmp(name, "playerLevel") != 0)
        return false;
    value = equationLevel;
    return true;
}

unsigned ExperienceLevelControl::Threshold(unsigned atLevel) const
{
    if (equation == nullptr)
        return 0;
    equationLevel = static_cast<float>(atLevel);
    // The test below is written as a negation so that a NaN result also gives 0.
    const float value = (*equation)();
    // A formula that goes negative or past the range asks for nothing or for
    // the most a counter holds.
    if (!(value > 0.0f))
        return 0;
    // A value of 1234.5 becomes 1235. The upper bound is tested before the cast because converting
    // a number beyond the unsigned range is undefined.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    return rounded >= static_cast<double>(kUnsignedMax) ? kUnsignedMax : static_cast<unsigned>(rounded);
}

unsigned ExperienceLevelControl::GetNextLevelExperience() const
{
    return Threshold(level < maxLevel ? level : maxLevel);
}

unsigned ExperienceLevelControl::GetLastLevelExperience() const
{
    // With a maximum of 10, level 5 asks for Threshold(4), the value GetNextLevelExperience gave
    // at level 4. Levels 0 and 1 return 0 without evaluating the formula.
    const unsigned atLevel = level == 0 ? 0 : (level - 1 < maxLevel ? level - 1 : maxLevel);
    return atLevel == 0 ? 0 : Threshold(atLevel);
}

bool ExperienceLevelControl::ReceiveExperience(unsigned amount)
{
    experience = SaturatingAdd(experience, amount);
    bool gained = false;
    // Experience is not spent on a level, so one gain can pass several thresholds. With 100 at
    // level 1, 250 at level 2 and 500 at level 3, going from 90 to 290 ends at level 3. Without a
    // formula only maxLevel ends the loop.
    while (level < maxLevel && experience >= GetNextLevelExperience()) {
        ++level;
        gained = true;
        modifierPoints = SaturatingAdd(modifierPoints, NonNegative(modifierPointsPerLevel));
        skillPoints = SaturatingAdd(skillPoints, NonNegative(skillPointsPerLevel));
        const uint32_t ownerId = owner != nullptr ? owner->GetObjectId() : 0;
        if (skillPointsPerLevel != 0 && EventManager::Get() != nullptr) {
            GameEvent_SkillPointsChanged changed;
            changed.objectId = ownerId;
            EventManager::Get()->Send(&changed, kSkillPointsChangedEventId);
        }
        if (gGameEngine != nullptr) {
            // The level rises by one per pass, so a gain of several levels still meets level 8.
            if (level == 8 && ownerId != 0 && gGameEngine->GetPlayerId() == ownerId)
                gGameEngine->UnlockTutorialPage(kTutorialPageLevel8, true);
            gGameEngine->AutoSave();
        }
    }
    if (level >= maxLevel)
        experience = GetLastLevelExperience();
    return gained;
}

unsigned ExperienceLevelControl::LoseExperience(unsigned amount)
{
    // Signed 32-bit arithmetic, as the saved values are.
    const int32_t before = static_cast<int32_t>(experience);
    const int32_t floor = static_cast<int32_t>(GetLastLevelExperience());
    // 64 bits hold the difference for any unsigned amount. With 300 held, a floor of 250 and 100
    // to lose, wanted is 200, after is 250 and 50 is returned.
    const int64_t wanted = static_cast<int64_t>(before) - static_cast<int64_t>(amount);
    const int32_t after = wanted < floor ? floor : static_cast<int32_t>(wanted);
    experience = static_cast<unsigned>(after);
    return before > after ? static_cast<unsigned>(before - after) : 0;
}

std::vector<std::string> ExperienceLevelControl::GetExperienceLevelTable() const
{
    static const char* const kDashes = "--------------------------------------";
    std::vector<std::string> lines{"Level                       Experience", kDashes};
    // Row i shows where level i begins, so row 3 holds Threshold(2). Row 1 evaluates the formula
    // at 0, whereas GetLastLevelExperience returns a plain 0 there.
    for (unsigned i = 1; i <= maxLevel; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%3d                              %8d", static_cast<int>(i),
                      static_cast<int>(Threshold(i - 1)));
        lines.emplace_back(line);
    }
    lines.emplace_back(kDashes);
    return lines;
}

void ExperienceLevelControl::DumpExperienceLevels() const
{
    if (gEngine == nullptr)
        return;
    for (const std::string& line : GetExperienceLevelTable())
        gEngine->Log(LogPriorityInfo, "%s", line.c_str());
}

void ExperienceLevelControl::AddModifierPoints(unsigned points)
{
    modifierPoints = SaturatingAdd(modifierPoints, points);
}

void ExperienceLevelControl::AddSkillPoints(unsigned points)
{
    skillPoints = SaturatingAdd(skillPoints, points);
}

void ExperienceLevelControl::AddToModifierPoints(int delta)
{
    modifierPoints = SignedAdd(modifierPoints, delta);
}

void ExperienceLevelControl::AddToSkillPoints(int delta)
{
    skillPoints = SignedAdd(skillPoints, delta);
}

void ExperienceLevelControl::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    stream->BeginBlock();
    // Only the character's own state is streamed; maxLevel, the increments and the formula come
    // from Load.
    stream->StreamPropertyEx("currentStats.charLevel", level);
    stream->StreamPropertyEx("currentStats.experiencePoints", experience);
    stream->StreamPropertyEx("modifierPoints", modifierPoints);
    stream->StreamPropertyEx("skillPoints", skillPoints);
    stream->EndBlock();
}

} // namespace GAME
