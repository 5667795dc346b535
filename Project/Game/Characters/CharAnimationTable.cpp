/*
 * Reads the animations of the eight weapon styles from a record and adds them to a character's
 * animation sets. LoadCharAnimationTable opens the record and passes it to
 * LoadWeaponStyleAnimations, which gets the rows from a cache that calls ReadWeaponStyleRows to
 * fill them. That reader goes through the key lists spelled out by GetWeaponStyleAnimationKeys.
 * One style index, 0 to 7, ties the prefixes, the key lists and the sets together, so their order
 * must stay the same everywhere.
 */
#include "Game/Characters/CharAnimationTable.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/RecordValuesCache.h"

namespace GAME {

namespace {

// The position is the style index and the text is the start of each record key. Moving an entry
// would fill the wrong set, and respelling one would make its keys miss.
const char* const kPrefixes[kNumWeaponStyles] = {"unarmed", "sHanded",    "dHanded",      "spear",
                                                 "bow",     "staff",      "dualRanged",   "rangedOneHand"};

// The styles that carry fifteen Special entries rather than ten.
bool HasFifteenSpecials(const std::string& prefix)
{
    return prefix == "sHanded" || prefix == "dHanded" || prefix == "spear";
}

} // namespace

// An index such as -1 or 8 gives an empty text rather than null, so the result can be used to
// build a string without a check.
const char* GetWeaponStylePrefix(int style)
{
    return style >= 0 && style < kNumWeaponStyles ? kPrefixes[style] : "";
}

// Each key is the prefix followed by a fixed name, as in "spear" + "RunAnim". The order of the
// entries here is the order in which LoadWeaponStyleAnimations adds them.
std::vector<WeaponStyleAnimationKey> GetWeaponStyleAnimationKeys(const std::string& p)
{
    std::vector<WeaponStyleAnimationKey> keys;
    // For kinds with one animation: no weight key, so the row takes the fixed weight of 0.
    auto single = [&](AnimationSet_Type type, const char* file, const char* speed) {
        keys.push_back({type, p + file, p + speed, "", "", 0.0f});
    };
    // Numbered pool rows: file, speed and weight keys end in the number.
    auto pool = [&](AnimationSet_Type type, const char* file, const char* speed, const char* weight, int first,
                    int last) {
        // Both ends count, so 2 to 5 makes four entries. The number goes last in each key:
        // "bowAttackIdleAnim2" has its speed in "bowAttackIdleAnimSpeed2".
        for (int i = first; i <= last; ++i) {
            const std::string n = std::to_string(i);
            keys.push_back({type, p + file + n, p + speed + n, p + weight + n, "", 0.0f});
        }
    };

    // The first attack idle has neither a number nor a weight key and takes a fixed weight of 100.
    // The four after it, 2 to 5, read theirs from the record.
    keys.push_back({AnimationSet_TypeAttackIdle, p + "AttackIdleAnim", p + "AttackIdleAnimSpeed", "", "", 100.0f});
    pool(AnimationSet_TypeAttackIdle, "AttackIdleAnim", "AttackIdleAnimSpeed", "AttackIdleAnimWeight", 2, 5);
    // The file key says Trans and the speed key Tran; both are looked up exactly as spelled here.
    single(AnimationSet_TypeIdleTransition, "IdleTransAnim", "IdleTranAnimSpeed");
    single(AnimationSet_TypeLongIdle, "LongIdleAnim", "LongIdleAnimSpeed");
    pool(AnimationSet_TypeFidget, "FidgetAnim", "FidgetAnimSpeed", "FidgetAnimWeight", 1, 3);
    single(AnimationSet_TypeRun, "RunAnim", "RunAnimSpeed");
    single(AnimationSet_TypeWalk, "WalkAnim", "WalkAnimSpeed");
    single(AnimationSet_TypePickup, "PickupAnim", "PickupAnimSpeed");
    single(AnimationSet_TypePassItem, "PassItemAnim", "PassItemAnimSpeed");
    single(AnimationSet_TypeChat, "ChatAnim", "ChatAnimSpeed");
    single(AnimationSet_TypeStun, "StunAnim", "StunAnimSpeed");
    single(AnimationSet_TypeCriticalHit, "CriticalHitAnim", "CriticalHitAnimSpeed");
    pool(AnimationSet_TypeDie, "DieAnim", "DieAnimSpeed", "DieAnimWeight", 1, 3);
    // The buff rows have no Anim in their speed and weight keys: "BuffSelfAnim1" goes with
    // "BuffSelfSpeed1" and "BuffSelfWeight1".
    pool(AnimationSet_TypeBuffSelf, "BuffSelfAnim", "BuffSelfSpeed", "BuffSelfWeight", 1, 3);
    pool(AnimationSet_TypeBuffOther, "BuffOtherAnim", "BuffOtherSpeed", "BuffOtherWeight", 1, 3);
    single(AnimationSet_TypeSpellCast, "SpellAttackAnim", "SpellAttackAnimSpeed");
    pool(AnimationSet_TypeAttack, "AttackAnim", "AttackAnimSpeed", "AttackAnimWeight", 1, 3);
    // A spear gets SpecialAnim1 to SpecialAnim15, a bow stops at 10. These entries carry a
    // reference key in place of a weight key.
    const int specials = HasFifteenSpecials(p) ? 15 : 10;
    for (int i = 1; i <= specials; ++i) {
        const std::string n = std::to_string(i);
        keys.push_back({AnimationSet_TypeSpecial, p + "SpecialAnim" + n, p + "SpecialAnimSpeed" + n, "",
                        p + "SpecialAnimRef" + n, 0.0f});
    }
    single(AnimationSet_TypeSpawn, "SpawnAnim", "SpawnAnimSpeed");
    single(AnimationSet_TypeRespawn, "RespawnAnim", "RespawnAnimSpeed");
    single(AnimationSet_TypeAttTurnRight90, "AttTurnRight90Anim", "AttTurnRight90AnimSpeed");
    single(AnimationSet_TypeAttTurnLeft90, "AttTurnLeft90Anim", "AttTurnLeft90AnimSpeed");
    single(AnimationSet_TypeAttTurnRight180, "AttTurnRight180Anim", "AttTurnRight180AnimSpeed");
    single(AnimationSet_TypeAttTurnLeft180, "AttTurnLeft180Anim", "AttTurnLeft180AnimSpeed");
    single(AnimationSet_TypeTurnRight90, "TurnRight90Anim", "TurnRight90AnimSpeed");
    single(AnimationSet_TypeTurnLeft90, "TurnLeft90Anim", "TurnLeft90AnimSpeed");
    single(AnimationSet_TypeTurnRight180, "TurnRight180Anim", "TurnRight180AnimSpeed");
    single(AnimationSet_TypeTurnLeft180, "TurnLeft180Anim", "TurnLeft180AnimSpeed");
    pool(AnimationSet_TypeAlert, "AlertAnim", "AlertAnimSpeed", "AlertAnimWeight", 1, 3);
    pool(AnimationSet_TypeWaiting, "WaitingAnim", "WaitingAnimSpeed", "WaitingAnimWeight", 1, 3);
    pool(AnimationSet_TypeRally, "RallyAnim", "RallyAnimSpeed", "RallyAnimWeight", 1, 3);
    pool(AnimationSet_TypeEmote, "EmoteAnim", "EmoteAnimSpeed", "EmoteAnimWeight", 1, 3);
    pool(AnimationSet_TypeFlee, "FleeAnim", "FleeAnimSpeed", "FleeAnimWeight", 1, 3);
    return keys;
}

namespace {

// A row of an animation table that names a file, with the values the set takes.
struct WeaponStyleRow
{
    // Index into the sets given to LoadWeaponStyleAnimations, in the order of kPrefixes.
    std::size_t style = 0;
    AnimationSet_Type type = AnimationSet_TypeAttackIdle;
    std::string file;
    float speed = 1.0f;
    float weight = 0.0f;
    std::string reference;
};

// The value kept per record by the cache. It holds no pointer to a set, so one result can serve
// characters with different sets.
struct WeaponStyleRows
{
    std::vector<WeaponStyleRow> rows;
};

void ReadWeaponStyleRows(const LoadTable& table, WeaponStyleRows& found)
{
    // Some six hundred keys, the same for every character: spelled once for the process. Their
    // texts never move, so the record getters' pointer cache answers them.
    static const std::array<std::vector<WeaponStyleAnimationKey>, kNumWeaponStyles> styleKeys = [] {
        std::array<std::vector<WeaponStyleAnimationKey>, kNumWeaponStyles> keys;
        for (int style = 0; style < kNumWeaponStyles; ++style)
            keys[static_cast<std::size_t>(style)] = GetWeaponStyleAnimationKeys(kPrefixes[style]);
        return keys;
    }();
    // Rows come out style by style and in key order within a style, which keeps the order of
    // animations in each set.
    for (std::size_t style = 0; style < styleKeys.size(); ++style) {
        for (const WeaponStyleAnimationKey& key : styleKeys[style]) {
            // The default makes a missing key and an empty value look the same: both mean no
            // animation.
            const char* file = table.GetValue(key.fileKey.c_str(), "");
            // Every kind of entry passes over a row without a file, so its other keys are not
            // asked for: most rows of a record name no animation.
            if (*file == '\0')
                continue;
            WeaponStyleRow row;
            row.style = style;
            row.type = key.type;
            row.file = file;
            row.speed = table.GetFloat(key.speedKey.c_str(), 1.0f);
            // A row without a weight key takes the entry's fixed weight, 100 for the first attack
            // idle and 0 for the others. A weight key that the record lacks gives 0 too, while a
            // missing speed gives 1.
            row.weight = key.weightKey.empty() ? key.fixedWeight : table.GetFloat(key.weightKey.c_str(), 0.0f);
            row.reference = key.referenceKey.empty() ? "" : table.GetValue(key.referenceKey.c_str(), "");
            found.rows.push_back(std::move(row));
        }
    }
}

} // namespace

void LoadWeaponStyleAnimations(const LoadTable& table, const WeaponStyleSets& sets)
{
    // Every character of a record asks the same rows: they are read once per record.
    const auto found = RecordValuesCache<WeaponStyleRows>::Share(table, ReadWeaponStyleRows);
    // The rows cover all eight styles whichever sets were passed, since the cached result is
    // shared, so a style whose set is null is skipped here and not while reading.
    for (const WeaponStyleRow& row : found->rows)
        if (AnimationSet* set = sets[row.style]; set != nullptr)
            set->AddAnimation(row.type, row.file, row.speed, row.weight, row.reference.c_str());
}

bool LoadCharAnimationTable(const std::string& recordName, const WeaponStyleSets& sets)
{
    if (recordName.empty())
        return false;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(recordName);
    // A record that cannot be opened leaves the sets as they were.
    if (table != nullptr)
        LoadWeaponStyleAnimations(*table, sets);
    return true;
}

} // namespace GAME
