#pragma once

#include <string>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// Skill records with the keys the skills read, written through the test's
// record writer (mounted by the next Mount).
class SkillRecords
{
public:
    using Fields = std::vector<GameRecordWriter::Field>;

    explicit SkillRecords(GameRecordWriter& writer) : writer(writer) {}

    // A record of the skill class with the fields after "Class".
    void Skill(const std::string& path, const std::string& className, const Fields& fields = {});
    // An auto-cast controller record.
    void AutoCastController(const std::string& path, const std::string& triggerType, const std::string& targetType,
                            int chanceToRun = 0, float autoTargetRadius = 0.0f);

    // Every scalar key of a skill profile, each with a value of its own, so
    // that a getter reading the wrong key shows.
    static Fields ProfileScalars();
    // The number ProfileScalars writes for a real key.
    static float ScalarNumber(const std::string& key);
    // Every per-level array key of a skill profile with the two elements
    // {first, second} of its kind: texts "<key>1" and "<key>2", numbers as
    // given by PerLevelNumbers.
    static Fields ProfileLevelArrays();
    // The numbers ProfileLevelArrays writes for a numeric key.
    static std::vector<float> PerLevelNumbers(const std::string& key);
    // The sixteen per-level keys of the cost and shape values and the five of
    // the projectile values, each {base, base + 1, ...} for the levels.
    static Fields ModifierArrays(unsigned levels);

private:
    GameRecordWriter& writer;
};

} // namespace GAME
