/*
 * Builds skill records with predictable values, so that a test can work out what a getter should
 * return from the key alone. KeyNumber turns a key into a small number, and ScalarNumber,
 * PerLevelNumbers and ModifierArrays derive their values from it. The static builders only return
 * field lists; Skill puts the class in front of such a list and passes it to the writer. Changing
 * KeyNumber changes the written and the expected numbers together, but breaks tests that spell a
 * number out.
 */
#include "Support/Game/SkillRecords.h"

#include <cstdint>

namespace GAME {

namespace {

// Keys are grouped by element type, because ProfileLevelArrays writes each group as a vector of
// that type. Moving a key to another group changes the type its record holds.
const char* const kTextArrays[] = {
    "skillProjectileName", "weaponEnchantment", "skillChargeAura", "targetFxPakName", "projModImpactFxPakName",
    "warmupFxPakName", "charFxPakOtherNames", "charFxPakSelfNames", "endBuffSelfNames", "endBuffOtherNames",
    "spawnObjects",
};

const char* const kIntArrays[] = {
    "skillChanceWeight", "skillChargeLevel", "spawnObjectsNumberOfRings", "petLimit", "petBurstSpawn",
    "sparkMaxNumber", "allSkillEnhancement", "contagionLimit", "contagionMaxSpread",
};

const char* const kRealArrays[] = {
    "skillProjectileHitTimeToLive", "skillProjectileMissTimeToLive", "lifeMonitorPercent", "expansionTime",
    "onHitActivationChance", "skillSpellAuraDuration", "skillChargeDuration", "skillChargeFactor",
    "skillLifeBonus", "skillManaBonus", "spawnObjectsTimeToLive", "sparkGap", "sparkChance",
    "ragDollAmplification", "damageAbsorption", "damageAbsorptionPercent", "contagionInterval", "contagionRadius",
};

// These get one element per level from ModifierArrays, as floats; the group below gets the same
// numbers as integers.
const char* const kModifierReals[] = {
    "skillManaCost", "skillActiveLifeCost", "skillActiveManaCost", "skillActiveDuration", "skillTargetRadius",
    "skillTargetAngle", "skillCooldownTime", "skillSpeedAcceleration", "explosionRadius",
    "projectileLaunchRotation", "projectilePiercing", "waveStartWidth", "waveEndWidth", "waveDistance",
    "projectileExplosionRadius", "projectilePiercingChance",
};

const char* const kModifierInts[] = {
    "skillTargetNumber", "projectileLaunchNumber", "projectileFragmentsLaunchNumberMin",
    "projectileFragmentsLaunchNumberMax",
};

// A key's own small number: the sum of its characters, so that two keys
// rarely share one.
int KeyNumber(const std::string& key)
{
    // The result lies between 3 and 99, so it is never zero and cannot be mistaken for a zero
    // default. For "sparkGap" the characters add up to 825, 825 % 97 is 49, and the number is 52.
    // The order of the characters does not count.
    int sum = 0;
    // The cast keeps characters above 127 from counting as negative where char is signed, which
    // could take the result out of its range.
    for (char c : key)
        sum += static_cast<unsigned char>(c);
    return sum % 97 + 3;
}

} // namespace

void SkillRecords::Skill(const std::string& path, const std::string& className, const Fields& fields)
{
    // "Class" comes first and the caller's fields follow in their own order. Nothing is merged, so
    // a caller that passes "Class" again adds a second entry.
    Fields all = {{"Class", className}};
    all.insert(all.end(), fields.begin(), fields.end());
    writer.Record(path, all);
}

void SkillRecords::AutoCastController(const std::string& path, const std::string& triggerType,
                                      const std::string& targetType, int chanceToRun, float autoTargetRadius)
{
    writer.Record(path, {{"Class", std::string("SkillAutoCastController")},
                         {"triggerType", triggerType},
                         {"targetType", targetType},
                         {"chanceToRun", chanceToRun},
                         {"autoTargetRadius", autoTargetRadius}});
}

float SkillRecords::ScalarNumber(const std::string& key)
{
    // The half keeps the value from being whole, so it differs from every number the integer keys
    // get, and a float holds it exactly: "actorScale" gives 58.5.
    return static_cast<float>(KeyNumber(key)) + 0.5f;
}

SkillRecords::Fields SkillRecords::ProfileScalars()
{
    Fields fields;
    // Each text is its key with "Value" appended, so a wrong text shows which key was read
    // instead.
    for (const char* key :
         {"skillDisplayName", "skillBaseDescription", "skillUpBitmapName", "skillDownBitmapName", "radiusMagicName",
          "radiusEffectName", "skillWarmUpSound", "skillSwipeSound", "skillHitSound", "skillActivatedSound",
          "skillDeactivatedSound", "skillCastSound", "skillUnCastSound", "skillSound1", "skillSound2",
          "skillActivatedAuraName", "skillCastAuraName", "skillSpellAura", "particleEffectName1",
          "particleEffectAttachPoint1", "particleEffectName2", "particleEffectAttachPoint2", "particleEffectName3",
          "particleEffectAttachPoint3", "warmUpEffectName", "warmUpEffectAttachPoint", "propName1", "propName2",
          "puppetName", "skillBonusEffectName", "lightningName", "ragDollEffect", "ragDollDirection", "ragDollPush",
          "ragDollElevation"})
        fields.emplace_back(key, std::string(key) + "Value");
    for (const char* key : {"spawnObjectsSpacingAngle", "spawnObjectsDistanceInnerCircle",
                            "spawnObjectsDistanceIncrement", "actorScale"})
        fields.emplace_back(key, ScalarNumber(key));
    // These flags are all true, so they tell a read key from one left at false, but not one flag
    // from another.
    for (const char* key : {"isPetDisplayable", "skillAllowsWarmUp", "notDispelable", "exclusiveSkill",
                            "dualWieldOnly", "skillProjectileTargetGroundOnly", "projectileUsesAllDamage",
                            "excludeRacialDamage"})
        fields.emplace_back(key, true);
    // From here on the values are fixed and do not come from the key.
    fields.emplace_back("skillMaxLevel", int32_t{4});
    fields.emplace_back("skillUltimateLevel", int32_t{6});
    fields.emplace_back("skillProjectileNumber", int32_t{3});
    // This real does not follow ScalarNumber; a test compares it with 1.2345 itself.
    fields.emplace_back("actorScaleTime", 1.2345f);
    fields.emplace_back("skillSpecialAnimationName", std::string("SpecialAttack"));
    fields.emplace_back("skillDependancy", std::vector<std::string>{"Records/Skills/A.dbr", "Records/Skills/B.dbr"});
    fields.emplace_back("skillConnectionOn", std::vector<std::string>{"on1", "on2"});
    fields.emplace_back("skillConnectionOff", std::vector<std::string>{"off1"});
    fields.emplace_back("racialProfile", std::vector<std::string>{"Beast", "Undead"});
    return fields;
}

std::vector<float> SkillRecords::PerLevelNumbers(const std::string& key)
{
    const float base = static_cast<float>(KeyNumber(key));
    // The step of 10 sets the two levels clearly apart: "sparkGap" gives {52, 62}.
    return {base, base + 10.0f};
}

SkillRecords::Fields SkillRecords::ProfileLevelArrays()
{
    Fields fields;
    for (const char* key : kTextArrays)
        fields.emplace_back(key, std::vector<std::string>{std::string(key) + "1", std::string(key) + "2"});
    for (const char* key : kIntArrays) {
        const std::vector<float> numbers = PerLevelNumbers(key);
        // The casts lose nothing, since PerLevelNumbers returns whole numbers.
        fields.emplace_back(key, std::vector<int32_t>{static_cast<int32_t>(numbers[0]),
                                                      static_cast<int32_t>(numbers[1])});
    }
    for (const char* key : kRealArrays)
        fields.emplace_back(key, PerLevelNumbers(key));
    return fields;
}

SkillRecords::Fields SkillRecords::ModifierArrays(unsigned levels)
{
    Fields fields;
    for (const char* key : kModifierReals) {
        std::vector<float> values;
        // The values rise by 1 per level: "waveDistance" with three levels gives {85, 86, 87}.
        // With zero levels the key is still written, with an empty array.
        for (unsigned level = 0; level < levels; ++level)
            values.push_back(static_cast<float>(KeyNumber(key) + static_cast<int>(level)));
        fields.emplace_back(key, values);
    }
    for (const char* key : kModifierInts) {
        std::vector<int32_t> values;
        for (unsigned level = 0; level < levels; ++level)
            values.push_back(KeyNumber(key) + static_cast<int32_t>(level));
        fields.emplace_back(key, values);
    }
    // The fragment name is a single text, written once whatever the number of levels.
    fields.emplace_back("projectileFragmentsName", std::string("Records/Projectiles/Fragment.dbr"));
    return fields;
}

} // namespace GAME
