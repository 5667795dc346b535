/*
 * Reads, sums and describes two bundles of skill values, one for the skill and one for its
 * projectiles. LoadLevel overwrites the bundle's fields with one array position of a record, so it
 * has to come before any addition; operator+= then adds another bundle on top. The text methods
 * turn the result into localized lines, appended to the caller's list without clearing it.
 * CreateText describes a bundle by itself, while CreateNextText is called on the next level's
 * bundle and compares it with the current one.
 */
#include "Game/Skills/SkillProfile_Modifiers.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

namespace {

// "format tag" of the value and the label tag, as one line.
void AddFormatted(std::vector<GameTextLine>& lines, GameTextClass textClass, const char* format, float value,
                  const char* label)
{
    // The value goes in first and the label second, so each format text has to take them in that
    // order. A mana cost of 25 passes 25 and "ManaCost" to "SkillCostFormat".
    const std::u16string text = LocalizationManager::Instance()->Localize(format, static_cast<double>(value), label);
    lines.emplace_back(textClass, text, false);
}

// For texts that carry their own wording and need only a number. T reaches Localize unchanged, so
// the text behind the tag has to expect what the caller passes: an int for counts, a double for
// the float values, which callers convert first.
template <class T>
void AddTagged(std::vector<GameTextLine>& lines, GameTextClass textClass, const char* tag, T value)
{
    const std::u16string text = LocalizationManager::Instance()->Localize(tag, value);
    lines.emplace_back(textClass, text, false);
}

} // namespace

// ---- SkillProfile_Modifiers ----

void SkillProfile_Modifiers::LoadLevel(const LoadTable& table, unsigned index)
{
    // The last argument is the fallback. Zero suits all these fields, because it adds nothing in
    // operator+= and produces no line in CreateText.
    manaCost = table.GetArrayReal("skillManaCost", index, 0.0f);
    activeLifeCost = table.GetArrayReal("skillActiveLifeCost", index, 0.0f);
    activeManaCost = table.GetArrayReal("skillActiveManaCost", index, 0.0f);
    activeDuration = table.GetArrayReal("skillActiveDuration", index, 0.0f);
    targetRadius = table.GetArrayReal("skillTargetRadius", index, 0.0f);
    targetAngle = table.GetArrayReal("skillTargetAngle", index, 0.0f);
    targetNumber = table.GetArrayInt("skillTargetNumber", index, 0);
    cooldownTime = table.GetArrayReal("skillCooldownTime", index, 0.0f);
    speedAcceleration = table.GetArrayReal("skillSpeedAcceleration", index, 0.0f);
    explosionRadius = table.GetArrayReal("explosionRadius", index, 0.0f);
    projectileLaunchRotation = table.GetArrayReal("projectileLaunchRotation", index, 0.0f);
    projectileLaunchNumber = table.GetArrayInt("projectileLaunchNumber", index, 0);
    projectilePiercing = table.GetArrayReal("projectilePiercing", index, 0.0f);
    waveStartWidth = table.GetArrayReal("waveStartWidth", index, 0.0f);
    waveEndWidth = table.GetArrayReal("waveEndWidth", index, 0.0f);
    waveDistance = table.GetArrayReal("waveDistance", index, 0.0f);
}

// Plain addition with no limits, so a negative field in the other bundle acts as a reduction: a
// mana cost of 20 plus -5 gives 15. A newly added field needs a line here as well as in LoadLevel,
// or bonuses to it are lost.
SkillProfile_Modifiers& SkillProfile_Modifiers::operator+=(const SkillProfile_Modifiers& other)
{
    manaCost += other.manaCost;
    activeLifeCost += other.activeLifeCost;
    activeManaCost += other.activeManaCost;
    activeDuration += other.activeDuration;
    targetRadius += other.targetRadius;
    targetAngle += other.targetAngle;
    targetNumber += other.targetNumber;
    cooldownTime += other.cooldownTime;
    speedAcceleration += other.speedAcceleration;
    explosionRadius += other.explosionRadius;
    projectileLaunchRotation += other.projectileLaunchRotation;
    projectileLaunchNumber += other.projectileLaunchNumber;
    projectilePiercing += other.projectilePiercing;
    waveStartWidth += other.waveStartWidth;
    waveEndWidth += other.waveEndWidth;
    waveDistance += other.waveDistance;
    return *this;
}

// Zero counts as not set. The order of the tests is the order of the lines on screen. Cooldown,
// launch rotation and the wave sizes get no line from this method.
void SkillProfile_Modifiers::CreateText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    // Tested with != so that a bundle holding a reduction is described too: -5 mana cost gives a
    // line, whereas -5 in a field tested with > gives none. The two counts below follow the mana
    // cost.
    if (manaCost != 0.0f)
        AddFormatted(lines, textClass, "SkillCostFormat", manaCost, "ManaCost");
    if (activeLifeCost > 0.0f)
        AddFormatted(lines, textClass, "SkillCostFormat", activeLifeCost, "ActiveLifeCost");
    if (activeManaCost > 0.0f)
        AddFormatted(lines, textClass, "SkillCostFormat", activeManaCost, "ActiveManaCost");
    if (activeDuration > 0.0f)
        AddFormatted(lines, textClass, "SkillSecondFormat", activeDuration, "ActiveDuration");
    if (targetRadius > 0.0f)
        AddFormatted(lines, textClass, "SkillDistanceFormat", targetRadius, "TargetRadius");
    if (targetAngle > 0.0f)
        AddTagged(lines, textClass, "TargetAngle", static_cast<double>(targetAngle));
    if (targetNumber != 0)
        AddTagged(lines, textClass, "TargetNumber", targetNumber);
    if (speedAcceleration > 0.0f)
        AddFormatted(lines, textClass, "SkillSecondFormat", speedAcceleration, "RunSpeedAcceleration");
    if (projectileLaunchNumber != 0)
        AddTagged(lines, textClass, "ProjectileLaunchNumber", projectileLaunchNumber);
    if (projectilePiercing > 0.0f)
        AddTagged(lines, textClass, "ProjectilePiercingChance", static_cast<double>(projectilePiercing));
    if (explosionRadius > 0.0f)
        AddFormatted(lines, textClass, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
}

// Lines show the new level's full value, not the difference: a target radius going from 3 to 4 is
// listed as 4.
void SkillProfile_Modifiers::CreateNextText(const SkillProfile_Modifiers& current, GameTextClass textClass,
                                            std::vector<GameTextLine>& lines) const
{
    // A change in either direction is listed, even down to zero: from 5 to 0 gives a line with 0,
    // which CreateText would leave out.
    if (manaCost != current.manaCost)
        AddFormatted(lines, textClass, "SkillCostFormat", manaCost, "ManaCost");
    // Only a rise is listed here. A cost that falls from 10 to 8, or stays the same, adds nothing.
    if (activeLifeCost > current.activeLifeCost)
        AddFormatted(lines, textClass, "SkillCostFormat", activeLifeCost, "ActiveLifeCost");
    if (activeManaCost > current.activeManaCost)
        AddFormatted(lines, textClass, "SkillCostFormat", activeManaCost, "ActiveManaCost");
    if (activeDuration > current.activeDuration)
        AddFormatted(lines, textClass, "SkillSecondFormat", activeDuration, "ActiveDuration");
    if (targetRadius > current.targetRadius)
        AddFormatted(lines, textClass, "SkillDistanceFormat", targetRadius, "TargetRadius");
    if (targetAngle > current.targetAngle)
        AddTagged(lines, textClass, "TargetAngle", static_cast<double>(targetAngle));
    if (targetNumber != current.targetNumber)
        AddTagged(lines, textClass, "TargetNumber", targetNumber);
    if (speedAcceleration > current.speedAcceleration)
        AddFormatted(lines, textClass, "SkillSecondFormat", speedAcceleration, "RunSpeedAcceleration");
    if (projectileLaunchNumber != current.projectileLaunchNumber)
        AddTagged(lines, textClass, "ProjectileLaunchNumber", projectileLaunchNumber);
    if (projectilePiercing > current.projectilePiercing)
        AddTagged(lines, textClass, "ProjectilePiercingChance", static_cast<double>(projectilePiercing));
    // Unlike the target radius above, a smaller explosion radius is listed too: from 3 to 2 gives
    // a line with 2.
    if (explosionRadius != current.explosionRadius)
        AddFormatted(lines, textClass, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
}

// ---- SkillProfile_ProjectileModifiers ----

void SkillProfile_ProjectileModifiers::LoadLevel(const LoadTable& table, unsigned index)
{
    explosionRadius = table.GetArrayReal("projectileExplosionRadius", index, 0.0f);
    // Read without an index, so the fragments' name is the same at every level, while the numbers
    // around it vary.
    fragmentsName = table.GetValue("projectileFragmentsName", "");
    fragmentsLaunchNumberMin = table.GetArrayInt("projectileFragmentsLaunchNumberMin", index, 0);
    fragmentsLaunchNumberMax = table.GetArrayInt("projectileFragmentsLaunchNumberMax", index, 0);
    piercingChance = table.GetArrayReal("projectilePiercingChance", index, 0.0f);
}

// Only numbers are summed; fragmentsName stays that of the left-hand bundle. Minimum and maximum
// add separately, so 2 to 4 plus 1 to 1 gives 3 to 5, and the range stays in order if both inputs
// were.
SkillProfile_ProjectileModifiers& SkillProfile_ProjectileModifiers::operator+=(
    const SkillProfile_ProjectileModifiers& other)
{
    explosionRadius += other.explosionRadius;
    fragmentsLaunchNumberMin += other.fragmentsLaunchNumberMin;
    fragmentsLaunchNumberMax += other.fragmentsLaunchNumberMax;
    piercingChance += other.piercingChance;
    return *this;
}

namespace {

// Equal bounds use the text with one number, so 3 and 3 reads as a single count, while 2 and 5
// uses the text with two. The bounds are passed on as given, minimum first.
void AddFragments(std::vector<GameTextLine>& lines, GameTextClass textClass, int minimum, int maximum)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const std::u16string text = minimum == maximum
                                    ? localization->Localize("ProjectileFragmentsLaunchNumber", minimum)
                                    : localization->Localize("ProjectileFragmentsLaunchNumberMinMax", minimum, maximum);
    lines.emplace_back(textClass, text, false);
}

} // namespace

// The radius and piercing lines use the same tags as the skill's own bundle, so describing both
// bundles into one list can give two lines with the same label.
void SkillProfile_ProjectileModifiers::CreateText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    if (explosionRadius > 0.0f)
        AddFormatted(lines, textClass, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
    if (fragmentsLaunchNumberMin != 0)
        AddFragments(lines, textClass, fragmentsLaunchNumberMin, fragmentsLaunchNumberMax);
    if (piercingChance > 0.0f)
        AddTagged(lines, textClass, "ProjectilePiercingChance", static_cast<double>(piercingChance));
}

// All comparisons here are for any difference, so a drop is listed as well: piercing going from 30
// to 20 gives a line with 20, where the skill's own bundle would stay silent.
void SkillProfile_ProjectileModifiers::CreateNextText(const SkillProfile_ProjectileModifiers& current,
                                                      GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    if (explosionRadius != current.explosionRadius)
        AddFormatted(lines, textClass, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
    // A change in one bound repeats the whole range: from 2 to 4 up to 2 to 5, the line carries
    // both 2 and 5.
    if (fragmentsLaunchNumberMin != current.fragmentsLaunchNumberMin ||
        fragmentsLaunchNumberMax != current.fragmentsLaunchNumberMax)
        AddFragments(lines, textClass, fragmentsLaunchNumberMin, fragmentsLaunchNumberMax);
    if (piercingChance != current.piercingChance)
        AddTagged(lines, textClass, "ProjectilePiercingChance", static_cast<double>(piercingChance));
}

} // namespace GAME
