/*
 * Keeps the skills of one character and connects them with its animations, its combat and the
 * commands of other machines. Skills are objects held by id in lists: own skills, active ones,
 * item copies and a table of buffs. StartSkill begins a use by reference and
 * HandleSkillAnimationCallback feeds it events; Update runs active skills, buffs and item skills;
 * combat gathers attributes through one shared walk. Buffs are created, replaced and torn down as
 * whole entries with their modifiers. Initialize must come before SetAsControllingManager, which
 * hands the character on.
 */
#include "Game/Skills/SkillManager.h"

#include <algorithm>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Effects/Prop.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillManagerLite.h"
#include "Game/Skills/SkillOnDeath.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillSecondary.h"
#include "Game/Skills/SkillServices_Character.h"
#include "Game/Skills/Skill_Mastery.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_WPAttack.h"

namespace GAME {

namespace {

constexpr const char* kDefaultWPAttack = "Records/Skills/Default/DefaultWPBasicAttack.dbr";
constexpr const char* kDefaultAttack = "Records/Skills/Default/DefaultWeaponAttack.dbr";

void Destroy(Object* object)
{
    // Null is accepted, so callers can pass a lookup result straight in.
    if (object != nullptr)
        ObjectManager::Get()->DestroyObjectEx(object, "Project/Game/SkillManager", __LINE__);
}

void Log(LogPriority priority, const char* format, const char* a, const char* b = "")
{
    if (gEngine != nullptr)
        gEngine->Log(priority, format, a, b);
}

// Brings a record name into the one form used as a key in the buff and augment tables; both
// storing and finding must go through it, or equal records would miss each other.
std::string Normalized(const std::string& record)
{
    std::string key = record;
    FileSystem::ConvertFileName(key);
    return key;
}

bool SkillIdListed(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Erase(std::vector<uint32_t>& ids, uint32_t id)
{
    // Removes every occurrence and closes the gaps, so the order of the remaining ids holds.
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// Relative, and never climbing out of the record tree.
bool IsPlainBuffRecordPath(const std::string& path)
{
    // Rejects rooted paths of both slash kinds and anything with a colon, such as a drive letter.
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos)
        return false;
    // Walks the path piece by piece between slashes of either kind. In a/../b the second piece is
    // exactly two dots and fails; in a..b/c no piece is, so that path passes.
    std::size_t start = 0;
    // The bound includes the end itself, where an empty last piece after a closing slash starts;
    // the step past the end then stops the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool BuffClassInTree(const RTTI_ClassInfo& info, const std::string& className)
{
    // Searches depth first through the class and its descendants, so a record of a derived class
    // is accepted like one of the base.
    if (className == info.GetName())
        return true;
    for (int i = 0; i < info.GetChildCount(); ++i)
        if (const RTTI_ClassInfo* child = info.GetChild(i); child != nullptr && BuffClassInTree(*child, className))
            return true;
    return false;
}

// Buff records arrive from other machines: only a record of the database
// (not a loose file) under a plain path, whose class lies under `base`, may
// become an object. Decided from the record alone, before anything is made.
bool IsBuffRecordOfKind(const std::string& path, const RTTI_ClassInfo& base)
{
    if (!IsPlainBuffRecordPath(path))
        return false;
    const LoadTable* record = ObjectManager::Get()->LoadTableFile(path);
    // The cast of a null pointer yields null as well, so this one test covers a record that was
    // not found and one that is not binary.
    if (dynamic_cast<const LoadTableBinary*>(record) == nullptr)
        return false;
    return BuffClassInTree(base, record->GetValue("Class", ""));
}

} // namespace

// Both hands start as plain weapons; Update replaces these with the types of the weapons held.
SkillManager::SkillManager()
    : rightWeaponType(static_cast<Weapon_Type>(Weapon_TypePlain)),
      leftWeaponType(static_cast<Weapon_Type>(Weapon_TypePlain))
{
}

// Detaches first and destroys afterwards. Only the skills in ownedSkillIds and the buffs with
// their modifiers are destroyed; ids given through AddSkillId are merely detached and live on.
SkillManager::~SkillManager()
{
    for (auto& pak : shownCharFxPaks)
        pak->UnLoad();
    shownCharFxPaks.clear();
    // Skills that outlive the manager (adopted ones) must not reach back to it.
    for (const std::vector<uint32_t>* list : {&skillIds, &itemSkills})
        for (const uint32_t id : *list)
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
                skill->SetManager(nullptr);
    for (const auto& [name, entry] : skillBuffs)
        for (const uint32_t id : {entry.buff, entry.modifier1, entry.modifier2})
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr) {
                skill->SetManager(nullptr);
                Destroy(skill);
            }
    skillBuffs.clear();
    for (const uint32_t id : ownedSkillIds)
        Destroy(FindObject<Object>(id));
    ownedSkillIds.clear();
}

// ---- Set-up ----

void SkillManager::Initialize(CombatManager* combatManager, Character* character)
{
    // Both pointers are borrowed: the destructor does not delete them. Either may be null, which
    // is why the methods below test them before use.
    combat = combatManager;
    parent = character;
}

void SkillManager::SetAsControllingManager()
{
    if (services != nullptr)
        return;
    services = std::make_unique<SkillServices_Character>();
    // The services take the character as it is now, so Initialize has to run first.
    services->SetParent(parent);
}

void SkillManager::Load(const LoadTable& table)
{
    // Each list is emptied first, so nothing of an earlier load is left in it.
    masteryIncrementLevels.clear();
    table.GetArrayInt("masteryIncrementLevel", masteryIncrementLevels);
    reclamationPointTiers.clear();
    table.GetArrayInt("reclamationPointTiers", reclamationPointTiers);
    reclamationPointCosts.clear();
    table.GetArrayInt("reclamationPointCosts", reclamationPointCosts);
}

// Covers own and item skills but not buffs, and reports true whatever the single skills return.
bool SkillManager::PreLoad(int priority, bool force)
{
    for (const std::vector<uint32_t>* list : {&skillIds, &itemSkills})
        for (const uint32_t id : *list)
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
                skill->PreLoad(priority, force);
    return true;
}

void SkillManager::OnDestroy()
{
    // The ids are gathered into a copy before the first call, so a skill that changes the lists
    // while it is told cannot break the walk.
    std::vector<uint32_t> ids = skillIds;
    const std::vector<uint32_t> buffIds = GetSkillBuffIds();
    ids.insert(ids.end(), buffIds.begin(), buffIds.end());
    ids.insert(ids.end(), itemSkills.begin(), itemSkills.end());
    for (const uint32_t id : ids)
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
            skill->OnDestroy();
}

// Adopts a skill made elsewhere. It is not entered in ownedSkillIds, so the destructor leaves the
// object alive. A skill that already has a level becomes active at once; one at level 0 is only
// listed.
void SkillManager::AddSkillId(uint32_t skillId)
{
    skillIds.push_back(skillId);
    uiSkills.push_back(skillId);
    if (Skill* skill = FindObject<Skill>(skillId); skill != nullptr) {
        skill->SetManager(this);
        if (skill->GetSkillLevel() > 0)
            AddToActiveList(skill);
    }
}

uint32_t SkillManager::LoadDefaultSkills()
{
    ObjectManager* objects = ObjectManager::Get();
    // The pool's fallback attack is made first. Its id goes into defaultWPSkillId and not into
    // weaponPoolAttacks, because SelectWeaponPoolSkill adds it as a last entry of its own.
    if (Skill_WPAttack* pool = objects->CreateObjectFromFile<Skill_WPAttack>(kDefaultWPAttack); pool != nullptr) {
        pool->SetManager(this);
        defaultWPSkillId = pool->GetObjectId();
        skillIds.push_back(defaultWPSkillId);
        ownedSkillIds.push_back(defaultWPSkillId);
        uiSkills.push_back(defaultWPSkillId);
        pool->SetSkillLevel(1);
        // A negative weight becomes 0 before the cast, which would otherwise turn it into a huge
        // share.
        weaponPoolFloor = static_cast<unsigned>(std::max(pool->GetChanceWeight(true), 0));
    }
    Skill* attack = objects->CreateObjectFromFile<Skill>(kDefaultAttack);
    // The fallback attack above stays in place even when this one cannot be made; the result 0
    // tells only of this skill.
    if (attack == nullptr)
        return 0;
    attack->SetManager(this);
    defaultSkillId = attack->GetObjectId();
    skillIds.push_back(defaultSkillId);
    ownedSkillIds.push_back(defaultSkillId);
    uiSkills.push_back(defaultSkillId);
    attack->SetSkillLevel(1);
    return defaultSkillId;
}

void SkillManager::LoadSkills(const std::string& recordPath, unsigned count)
{
    if (recordPath.empty())
        return;
    if (const LoadTable* table = ObjectManager::Get()->LoadTableFile(recordPath); table != nullptr)
        LoadSkills(*table, count);
}

void SkillManager::LoadSkills(const LoadTable& table, unsigned count)
{
    // A count outside 1 to 31 loads nothing at all rather than being cut to the range.
    if (count < 1 || count > 31)
        return;
    const unsigned difficulty = gGameEngine != nullptr ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0;
    // These two carry over from one entry to the next: a later entry is tied to the last mastery
    // and the last base skill before it, so the order of the record matters.
    uint32_t mastery = 0;
    uint32_t parentSkill = 0;
    for (unsigned n = 1; n <= count; ++n) {
        const std::string index = std::to_string(n);
        const std::string name = table.GetValue("skillName" + index, "");
        // Gaps in the numbering are allowed; an empty name does not end the list.
        if (name.empty())
            continue;
        // The level array is read at the index of the difficulty, with 0 as the default; a
        // negative level counts as 0.
        const int level = table.GetArrayInt("skillLevel" + index, difficulty, 0);
        CreateAndLoadSkill(name, level > 0 ? static_cast<unsigned>(level) : 0, mastery, parentSkill);
    }
}

// Makes a skill on its first listing and links it by its kind. For the order mastery M, skill A,
// modifier m1, secondary S, modifier m2 the result is m1 on A, S as secondary of A, and m2 on S,
// all under M.
void SkillManager::CreateAndLoadSkill(const std::string& name, unsigned level, uint32_t& mastery,
                                      uint32_t& parentSkill)
{
    uint32_t id = FindSkillId(name);
    Skill* skill = nullptr;
    if (id == 0) {
        skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(name);
        if (skill == nullptr) {
            Log(LogPriorityWarning, "SkillManager::Unable to create skill (%s) (%s)", name.c_str(),
                parent != nullptr ? parent->GetObjectName() : "");
            return;
        }
        id = skill->GetObjectId();
        skill->SetManager(this);
        skillIds.push_back(id);
        ownedSkillIds.push_back(id);
        // The UI flag and the two creation flags apply to skills made here; a modifier found again
        // keeps what it has.
        if (!hideFromUI)
            uiSkills.push_back(id);
        if (createAsStatic)
            skill->SetAsStaticSkill();
        if (createAsItemSkills)
            skill->SetAsItemSkill();
        // The level is set once the skill has its manager and its place in the lists, so whatever
        // the change triggers finds it fully entered.
        skill->SetSkillLevel(level);
    } else {
        skill = FindObject<Skill>(id);
        // One modifier record may serve several skills; anything else listed twice is a fault of the records.
        if (DynamicCast<Skill_Modifier>(skill) == nullptr) {
            Log(LogPriorityWarning, "SkillManager::Tried to create duplicate non-modifier skill (%s)", name.c_str());
            return;
        }
    }

    if (DynamicCast<Skill_Mastery>(skill) != nullptr) {
        // A new mastery starts with no base skill, so a modifier listed right after it is not tied
        // to a skill of the previous tree.
        mastery = id;
        parentSkill = 0;
    } else if (DynamicCast<Skill_Modifier>(skill) != nullptr) {
        // parentSkill stays as it is, so several modifiers in a row all go to the same base.
        skill->AddMastery(mastery);
        skill->AddBaseSkill(parentSkill);
        if (Skill* base = FindObject<Skill>(parentSkill); base != nullptr)
            base->AddModifier(id);
    } else if (DynamicCast<SkillSecondary>(skill) != nullptr) {
        skill->AddMastery(mastery);
        skill->AddBaseSkill(parentSkill);
        if (Skill* base = FindObject<Skill>(parentSkill); base != nullptr)
            base->AddSecondarySkill(id);
        // The secondary skill becomes the base for what follows.
        parentSkill = id;
    } else {
        // Ids entered here take part in the weighted draw of SelectWeaponPoolSkill.
        if (DynamicCast<Skill_WPAttack>(skill) != nullptr)
            weaponPoolAttacks.push_back(id);
        skill->AddMastery(mastery);
        parentSkill = id;
        if (DynamicCast<SkillOnDeath>(skill) != nullptr)
            onDeathSkills.push_back(id);
    }
}

// ---- Update ----

void SkillManager::Update(int elapsedMs)
{
    // Pets queued since the last update are handled before anything else.
    InitializeWaitingPets(petsToInitialize);

    // The sums are rebuilt from scratch before the skills update, so GetTotalSkillAttribute
    // answers with one steady set of values until the next call.
    accumulator.Clear();
    CollectAvailableSkillAttributes(accumulator);

    // An empty hand, or an id with no weapon behind it, counts as plain instead of keeping the
    // type of the former weapon.
    Weapon_Type right = static_cast<Weapon_Type>(Weapon_TypePlain);
    Weapon_Type left = static_cast<Weapon_Type>(Weapon_TypePlain);
    if (const Weapon* weapon = FindObject<Weapon>(GetRightHandWeapon()); weapon != nullptr)
        right = weapon->GetWeaponType();
    if (const Weapon* weapon = FindObject<Weapon>(GetLeftHandWeapon()); weapon != nullptr)
        left = weapon->GetWeaponType();
    rightWeaponType = right;
    leftWeaponType = left;

    // Skills such as SkillActivatedWeapon read these two values in their own Update, called below,
    // so they have to be settled first.
    switch (GetHandState()) {
    case EquipManager_HandStateBow:
    case EquipManager_HandStateStaff:
    case EquipManager_HandStateRangedOneHand:
    case EquipManager_HandStateDualRanged:
        rangedWeapon = true;
        weaponRangeProfile = Skill_RangeProfileLong;
        break;
    default:
        rangedWeapon = false;
        weaponRangeProfile = Skill_RangeProfileMelee;
        break;
    }

    if (parent != nullptr) {
        bool allowDual = false;
        // Walks a copy, since a skill may add or remove active skills while it updates; each id is
        // looked up at its turn, so a skill destroyed meanwhile is skipped.
        for (const uint32_t id : std::vector<uint32_t>(activeSkills)) {
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr) {
                skill->Update(*parent, elapsedMs);
                // One skill that allows it is enough; the call stands first, so each skill is
                // asked.
                allowDual = skill->AllowDualWieldWeapons() || allowDual;
            }
        }
        // The character is told only on a change, not at every update.
        if (allowDual != dualWieldAllowed) {
            dualWieldAllowed = allowDual;
            parent->AllowDualWieldWeapons(allowDual);
        }
        // GetSkillBuffIds returns a fresh list, so a buff that is removed while it updates cannot
        // disturb the loop.
        for (const uint32_t id : GetSkillBuffIds())
            if (Skill* buff = FindObject<Skill>(id); buff != nullptr)
                buff->Update(*parent, elapsedMs);
        for (const uint32_t id : std::vector<uint32_t>(itemSkills))
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
                skill->Update(*parent, elapsedMs);
    }
    // Runs last, and also without a character; a manager that was not made the controlling one has
    // no services.
    if (services != nullptr)
        services->Update(elapsedMs);
}

// ---- Lookups ----

bool SkillManager::SameRecord(const std::string& a, const std::string& b)
{
    // An empty name matches nothing, not even another empty one.
    return !a.empty() && Normalized(a) == Normalized(b);
}

// Searches the own skills first and the buffs after, so a name in both gives the own skill. Item
// skills are left to FindItemSkillId. The result is 0 when nothing fits.
uint32_t SkillManager::FindSkillId(const std::string& skillName) const
{
    for (const uint32_t id : skillIds)
        if (const Object* skill = FindObject<Object>(id); skill != nullptr && SameRecord(skillName, skill->GetObjectName()))
            return id;
    // Then the buffs on the character.
    if (skillName.empty())
        return 0;
    const auto found = skillBuffs.find(Normalized(skillName));
    return found != skillBuffs.end() && FindObject<Object>(found->second.buff) != nullptr ? found->second.buff : 0;
}

uint32_t SkillManager::FindItemSkillId(const std::string& skillName) const
{
    for (const uint32_t id : itemSkills)
        if (const Object* skill = FindObject<Object>(id); skill != nullptr && SameRecord(skillName, skill->GetObjectName()))
            return id;
    return 0;
}

// Compares the name of the item that gave the skill, not of the skill; AddItemSkill stores it on
// the copy.
uint32_t SkillManager::FindItemSkillIdByItemName(const std::string& itemName) const
{
    for (const uint32_t id : itemSkills)
        if (const Skill* skill = FindObject<Skill>(id);
            skill != nullptr && SameRecord(itemName, skill->GetItemSkillItemName()))
            return id;
    return 0;
}

// Turns an id into its position: own skills by their index, item skills by their index plus
// kItemReferenceBase. With own skills 7 and 9, id 9 gives 1. Taking ids out of these lists or
// changing their order would make references held elsewhere point at other skills.
uint32_t SkillManager::GetSkillReferenceNumber(uint32_t skillId) const
{
    if (skillId == 0)
        return kNoReference;
    for (std::size_t i = 0; i < skillIds.size(); ++i)
        if (skillIds[i] == skillId)
            return static_cast<uint32_t>(i);
    for (std::size_t i = 0; i < itemSkills.size(); ++i)
        if (itemSkills[i] == skillId)
            return kItemReferenceBase + static_cast<uint32_t>(i);
    return kNoReference;
}

namespace {

// The id a reference names, whether or not its object still exists.
uint32_t SkillManagerIdAt(const std::vector<uint32_t>& skillIds, const std::vector<uint32_t>& itemSkills,
                          uint32_t reference)
{
    // Own skills are tried first; a reference between the end of that list and kItemReferenceBase
    // names nothing and gives 0. The subtraction follows the test that keeps it from wrapping.
    if (reference < skillIds.size())
        return skillIds[reference];
    if (reference >= SkillManager::kItemReferenceBase && reference - SkillManager::kItemReferenceBase < itemSkills.size())
        return itemSkills[reference - SkillManager::kItemReferenceBase];
    return 0;
}

} // namespace

uint32_t SkillManager::GetSkillIdFromReference(uint32_t reference) const
{
    const uint32_t id = SkillManagerIdAt(skillIds, itemSkills, reference);
    return FindObject<Object>(id) != nullptr ? id : 0;
}

Skill* SkillManager::SkillOf(uint32_t reference) const
{
    // One look-up: a missing object is no skill either.
    return FindObject<Skill>(SkillManagerIdAt(skillIds, itemSkills, reference));
}

bool SkillManager::IsSkillValidForUse(uint32_t skillId, bool allowItemSkills) const
{
    const Skill* skill = FindObject<Skill>(skillId);
    if (skill == nullptr)
        return false;
    // An active skill is usable with at least one level. An item skill at level 0 passes only when
    // the caller allows item skills.
    if (SkillIdListed(activeSkills, skillId))
        return skill->GetSkillLevel() != 0;
    if (SkillIdListed(itemSkills, skillId))
        return allowItemSkills || skill->GetSkillLevel() != 0;
    return false;
}

void SkillManager::GetActiveSkillList(std::vector<uint32_t>& ids) const
{
    ids.insert(ids.end(), activeSkills.begin(), activeSkills.end());
}

uint32_t SkillManager::GetArmorId() const
{
    return combat != nullptr ? combat->GetEquipmentArmorId() : 0;
}

// ---- Use ----

SkillActivated* SkillManager::SkillInUse(uint32_t reference)
{
    const uint32_t id = SkillManagerIdAt(skillIds, itemSkills, reference);
    // Read before the look-up: an object that leaves meanwhile changes it.
    const uint64_t unregistrations = ObjectManager::GetUnregistrations();
    // The kept pointer is used only while the count of unregistered objects is unchanged, so it
    // cannot outlive its skill. This spares the look-up when several events of one use ask for the
    // same reference.
    if (id != 0 && id == keptSkill.id && unregistrations == keptSkill.unregistrations)
        return keptSkill.skill;
    SkillActivated* skill = FindObject<SkillActivated>(id);
    // A failed look-up is not kept, so a skill that appears later is found.
    if (skill != nullptr)
        keptSkill = {id, skill, unregistrations};
    return skill;
}

// Refuses a reference without a skill, a missing character and a disabled skill without a message;
// a start that fails in the skill itself is logged.
bool SkillManager::StartSkill(uint32_t reference, uint32_t targetId, const WorldVec3& position, uint32_t seed,
                              const TargetLeadingData& leading)
{
    SkillActivated* skill = SkillInUse(reference);
    if (skill == nullptr || parent == nullptr || !skill->IsSkillEnabled())
        return false;
    const bool started = skill->StartAction(*parent, targetId, position, seed, leading);
    if (started) {
        // A new use counts its hits from the beginning; CreateProjectile and ApplyTargetResult
        // charge mana and start the cooldown only for hit iteration 1.
        skill->ClearHitIteration();
        parent->GetPlayStats().SkillUsed(skill->GetObjectName());
    } else {
        Log(LogPriorityError, "Animation failed to start in SkillManager::StartSkill - %s %s", parent->GetObjectName(),
            skill->GetObjectName());
    }
    return started;
}

namespace {

// The animation events a skill reacts to, by name digest.
struct SkillEvents
{
    Name end = Name::Create("End");
    Name swipes[4] = {Name::Create("Swipe"), Name::Create("SwipeRight"), Name::Create("SwipeLeft"),
                      Name::Create("SwipeBoth")};
    Name sound1 = Name::Create("SkillSound1");
    Name sound2 = Name::Create("SkillSound2");
    Name prop1Add[2] = {Name::Create("SkillPropAdd"), Name::Create("SkillProp1Add")};
    Name prop1Hide[2] = {Name::Create("SkillPropHide"), Name::Create("SkillProp1Hide")};
    Name prop1Remove[2] = {Name::Create("SkillPropRemove"), Name::Create("SkillProp1Remove")};
    Name prop2Add = Name::Create("SkillProp2Add");
    Name prop2Hide = Name::Create("SkillProp2Hide");
    Name prop2Remove = Name::Create("SkillProp2Remove");
    Name particleStart[3] = {Name::Create("PS1Start"), Name::Create("PS2Start"), Name::Create("PS3Start")};
    Name particleEnd[3] = {Name::Create("PS1End"), Name::Create("PS2End"), Name::Create("PS3End")};
    // The plain "Hit" first: most swings send it.
    Name hits[8] = {Name::Create("Hit"),          Name::Create("RightHandHit"), Name::Create("LeftHandHit"),
                    Name::Create("FootHit"),      Name::Create("SpecialHit01"), Name::Create("SpecialHit02"),
                    Name::Create("SpecialHit03"), Name::Create("SpecialHit04")};
};

// The digests compared here, in line: every animation event of a use is
// tried against several names.
bool SameName(const Name& a, const Name& b)
{
    const uint32_t* x = a.GetDigest();
    const uint32_t* y = b.GetDigest();
    // Any differing bit in any of the four words survives the or, so the result is zero only for
    // equal digests.
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

template <std::size_t N>
bool OneOf(const Name& event, const Name (&names)[N])
{
    for (const Name& name : names)
        if (SameName(event, name))
            return true;
    return false;
}

void ShowProp(uint32_t propId, bool visible)
{
    if (Entity* prop = FindObject<Entity>(propId); prop != nullptr)
        prop->SetVisibility(visible);
}

// The skill's prop hangs on the character among its equipment, covering what
// is worn at its attach point.
void AddEquipmentProp(Character& character, uint32_t propId)
{
    if (Prop* prop = FindObject<Prop>(propId); prop != nullptr)
        character.GetCombatManager().GetEquipManager().AddPropAttachment(*prop);
}

// Off the character's equipment and shown again.
void RemoveEquipmentProp(Character& character, uint32_t propId)
{
    if (propId == 0)
        return;
    character.GetCombatManager().GetEquipManager().RemovePropAttachment(propId);
    // A hide event may have made the prop invisible, so visibility is restored for its next use.
    ShowProp(propId, true);
}

} // namespace

// Sends one animation event to the matching method of the skill in use. Only End can give true,
// which comes from EndAction; all other events, known or not, give false.
bool SkillManager::HandleSkillAnimationCallback(const Name& event, uint32_t reference, uint32_t targetId,
                                                const WorldVec3& position)
{
    // The names are digested once, on the first call, and then shared by all managers.
    static const SkillEvents events;
    SkillActivated* skill = SkillInUse(reference);
    if (skill == nullptr || parent == nullptr)
        return false;
    if (SameName(event, events.end))
        return skill->EndAction(*parent);
    // Hits first: they come most often, and the event names are all distinct.
    if (OneOf(event, events.hits)) {
        skill->IncHitIteration();
        skill->HitAction(*parent, event, targetId, position);
    } else if (OneOf(event, events.swipes)) {
        skill->SwipeAction(*parent, event, targetId, position);
    } else if (event == events.sound1) {
        skill->PlaySkillSound1(parent->GetCoords().GetOrigin());
    } else if (event == events.sound2) {
        skill->PlaySkillSound2(parent->GetCoords().GetOrigin());
    } else if (OneOf(event, events.prop1Add) || event == events.prop2Add) {
        AddEquipmentProp(*parent, event == events.prop2Add ? skill->GetProp2() : skill->GetProp1());
    } else if (OneOf(event, events.prop1Hide) || event == events.prop2Hide) {
        ShowProp(event == events.prop2Hide ? skill->GetProp2() : skill->GetProp1(), false);
    } else if (OneOf(event, events.prop1Remove) || event == events.prop2Remove) {
        RemoveEquipmentProp(*parent, event == events.prop2Remove ? skill->GetProp2() : skill->GetProp1());
    } else if (OneOf(event, events.particleStart) || OneOf(event, events.particleEnd)) {
        const bool on = OneOf(event, events.particleStart);
        // The place in the name table tells the effect: PS2End is at index 1 of particleEnd, so
        // the second effect is switched off.
        const int which = static_cast<int>(
            on ? std::find(std::begin(events.particleStart), std::end(events.particleStart), event) -
                     std::begin(events.particleStart)
               : std::find(std::begin(events.particleEnd), std::end(events.particleEnd), event) -
                     std::begin(events.particleEnd));
        if (which == 0)
            skill->ParticleEffect1(*parent, on);
        else if (which == 1)
            skill->ParticleEffect2(*parent, on);
        else
            skill->ParticleEffect3(*parent, on);
    }
    return false;
}

// Takes back what a use broken off in mid animation would leave, since its remove and particle end
// events may not come any more. All three effects and both props are handled without asking
// whether they were on.
void SkillManager::CancelSkillAction(uint32_t reference)
{
    SkillActivated* skill = FindObject<SkillActivated>(SkillManagerIdAt(skillIds, itemSkills, reference));
    if (skill == nullptr || parent == nullptr)
        return;
    skill->ParticleEffect1(*parent, false);
    skill->ParticleEffect2(*parent, false);
    skill->ParticleEffect3(*parent, false);
    RemoveEquipmentProp(*parent, skill->GetProp1());
    RemoveEquipmentProp(*parent, skill->GetProp2());
    skill->Cancel(*parent);
}

bool SkillManager::SkillWarmUp(uint32_t reference, bool ending)
{
    SkillActivated* skill = FindObject<SkillActivated>(SkillManagerIdAt(skillIds, itemSkills, reference));
    if (skill == nullptr)
        return false;
    if (ending) {
        skill->WarmUpEnd();
        return false;
    }
    return skill->WarmUpStart();
}

void SkillManager::IncrementSkill(uint32_t skillId, uint32_t amount)
{
    // Only own skills can be raised here, not buffs or item copies.
    if (skillId == 0 || !SkillIdListed(skillIds, skillId))
        return;
    if (Skill* skill = FindObject<Skill>(skillId); skill != nullptr)
        skill->IncrementSkillLevel(amount);
}

// ---- Active skills ----

void SkillManager::AddToActiveList(Skill* skill)
{
    if (skill == nullptr)
        return;
    if (!SkillIdListed(activeSkills, skill->GetObjectId()))
        activeSkills.push_back(skill->GetObjectId());
    // Installs on every call, also for a skill already listed, so Install must bear being
    // repeated; SkillBuff does so with its installed flag.
    skill->Install(parent);
}

void SkillManager::RemoveFromActiveList(Skill* skill)
{
    if (skill == nullptr)
        return;
    // Erased before UnInstall, so a walk over the active list started from there no longer meets
    // the skill.
    Erase(activeSkills, skill->GetObjectId());
    skill->UnInstall(parent);
}

// At most one skill holds this place. The former one is stopped while exclusiveSkillId still names
// it, and only then is the new id stored.
void SkillManager::SetExclusiveSkill(uint32_t skillId)
{
    if (skillId == exclusiveSkillId)
        return;
    if (Skill* current = FindObject<Skill>(exclusiveSkillId); current != nullptr && parent != nullptr)
        current->StopSkill(*parent);
    exclusiveSkillId = skillId;
}

void SkillManager::RefreshCooldown(int ms)
{
    for (const uint32_t id : std::vector<uint32_t>(activeSkills))
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
            skill->EndCooldown(ms);
}

// ---- Weapon pool ----

uint32_t SkillManager::SelectWeaponPoolSkill(RandomUniform& random)
{
    // Each entry holds a running sum, so the first one at or above the draw wins. Weights 20 and
    // 30 give 20 and 50, and the default attack fills up to 100. A draw of 20 picks the first, 21
    // the second, 51 the default.
    std::vector<std::pair<unsigned, uint32_t>> pairs;
    unsigned sum = 0;
    for (const uint32_t id : weaponPoolAttacks) {
        const Skill* attack = FindObject<Skill>(id);
        if (attack == nullptr || attack->GetCurrentLevel() == 0)
            continue;
        const int weight = attack->GetChanceWeight(false);
        // An entry of weight 0 in first place would still be hit by a draw of 0, so it is left
        // out.
        if (weight == 0)
            continue;
        sum += static_cast<unsigned>(weight);
        pairs.emplace_back(sum, id);
    }
    // The default attack gets what the weights leave of 100, but at least weaponPoolFloor. With
    // weights adding up to 120 and a floor of 10 the total is 130 and the default attack keeps its
    // 10.
    const unsigned rest = sum < 100 ? 100 - sum : 0;
    const unsigned share = std::max(rest, weaponPoolFloor);
    pairs.emplace_back(sum + share, defaultWPSkillId);
    const unsigned draw = static_cast<unsigned>(random.IGenerate(0, static_cast<int>(sum + share)));
    for (const auto& [runningSum, id] : pairs)
        if (runningSum >= draw)
            return id;
    return 0;
}

// ---- What the skills ask of the character ----

EquipManager_HandState SkillManager::GetHandState()
{
    // Without a combat manager the character counts as unarmed, which Update turns into melee
    // reach.
    return combat != nullptr ? combat->GetHandState() : EquipManager_HandStateUnarmed;
}

void SkillManager::GetWeaponTypes(Weapon_Type& right, Weapon_Type& left)
{
    // The types stored by the last Update, not a fresh look at the hands.
    right = rightWeaponType;
    left = leftWeaponType;
}

void SkillManager::SubtractMana(float amount)
{
    if (parent != nullptr)
        parent->SubtractMana(amount);
}

void SkillManager::SubtractLife(float amount, const PlayStatsDamageType& type)
{
    if (parent != nullptr)
        parent->SubtractLife(amount, type, false);
}

float SkillManager::GetCurrentMana()
{
    return parent != nullptr ? parent->GetCurrentMana() : 0.0f;
}

uint32_t SkillManager::GetRightHandWeapon()
{
    return combat != nullptr ? combat->GetRightHandWeapon() : 0;
}

uint32_t SkillManager::GetLeftHandWeapon()
{
    return combat != nullptr ? combat->GetLeftHandWeapon() : 0;
}

float SkillManager::GetTotalSkillAttribute(SkillAttributeType type, bool withChance)
{
    // Reads the sums made early in the last Update; a change since then shows only after the next
    // one.
    return accumulator.GetValue(type, withChance);
}

float SkillManager::CalculateOffensiveAbility(float value)
{
    return parent != nullptr ? parent->DesignerCalculateOffensiveAbility(value) : 0.0f;
}

void SkillManager::ForceSpeedUpdate()
{
    if (parent != nullptr)
        parent->ForceSpeedUpdate();
}

float SkillManager::GetAttackSpeed()
{
    return parent != nullptr ? parent->GetAttackSpeed() : 0.0f;
}

float SkillManager::GetSpellCastSpeed()
{
    return parent != nullptr ? parent->GetSpellCastSpeed() : 0.0f;
}

// ---- Attributes for combat ----

template <typename Collect>
void SkillManager::ForEachContributingSkill(Collect collect, Skill* inHand) const
{
    // Gathering only reads the skills, so the lists are walked in place: this
    // runs several times for every hit. Buffs count by their own active
    // state, without a level test.
    const uint32_t inHandId = inHand != nullptr ? inHand->GetObjectId() : 0;
    // Some callers already hold the skill in use; its id is compared so that the pointer can be
    // reused instead of looked up. A null inHand gives id 0, which the first test keeps from
    // matching an entry.
    for (const uint32_t id : activeSkills)
        if (Skill* skill = id != 0 && id == inHandId ? inHand : FindObject<Skill>(id);
            skill != nullptr && skill->GetCurrentLevel() > 0)
            collect(*skill);
    for (const auto& [name, entry] : skillBuffs)
        if (Skill* buff = FindObject<Skill>(entry.buff); buff != nullptr)
            collect(*buff);
    for (const uint32_t id : itemSkills)
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr && skill->GetCurrentLevel() > 0)
            collect(*skill);
}

void SkillManager::GetCharAttributes(CharAttributeAccumulator& out) const
{
    ForEachContributingSkill([&out](Skill& skill) { skill.CollectPassiveCharAttributes(out); });
}

void SkillManager::GetSkillAttributes(SkillAttributeAccumulator& out) const
{
    ForEachContributingSkill([&out](Skill& skill) { skill.CollectPassiveSkillAttributes(out); });
}

void SkillManager::GetOffensiveDamageAttributes(CombatAttributeAccumulator& out) const
{
    ForEachContributingSkill([&out](Skill& skill) { skill.CollectPassiveOffensiveDamageAttributes(out); });
}

void SkillManager::GetOffensiveModifierAttributes(CombatAttributeAccumulator& out) const
{
    ForEachContributingSkill([&out](Skill& skill) { skill.CollectPassiveOffensiveModifierAttributes(out); });
}

void SkillManager::GetRetaliationAttributes(CombatAttributeAccumulator& out) const
{
    ForEachContributingSkill([&out](Skill& skill) { skill.CollectPassiveRetaliationAttributes(out); });
}

void SkillManager::GetDefenseAttributes(CombatAttributeAccumulator& out) const
{
    ForEachContributingSkill([&out](Skill& skill) { skill.CollectPassiveDefenseAttributes(out); });
}

void SkillManager::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out) const
{
    ForEachContributingSkill([&](Skill& skill) { skill.CollectPassiveRacialBonusDamage(races, out); });
}

void SkillManager::ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out) const
{
    ForEachContributingSkill([&](Skill& skill) { skill.CollectPassiveRacialBonusDefense(races, out); });
}

// Adds the character's own shares before those of the skills. Nothing is cleared here; Update
// empties the accumulator beforehand.
void SkillManager::CollectAvailableSkillAttributes(SkillAttributeAccumulator& out) const
{
    if (parent != nullptr) {
        parent->ContributeMiscSkillAttributes(out);
        parent->ContributeGameBalanceSkillAttributes(out);
    }
    GetSkillAttributes(out);
}

void SkillManager::AddCharacterOffensiveModifierAttributes(CombatAttributeAccumulator& out) const
{
    if (combat != nullptr)
        if (const Character* character = combat->GetCharacter(); character != nullptr) {
            character->ContributeMiscOffensiveModifierAttributes(out);
            character->ContributeGameBalanceOffensiveModifierAttributes(out);
        }
}

void SkillManager::AddCharacterOffensiveDamageAttributes(CombatAttributeAccumulator& out) const
{
    // Uses combat without a test; the two callers in this file return early when it is null.
    if (const Character* character = combat->GetCharacter(); character != nullptr) {
        character->ContributeMiscOffensiveDamageAttributes(out);
        character->ContributeGameBalanceOffensiveDamageAttributes(out);
    }
}

// An id of 0 stands for a bare hand, whose damage the combat manager supplies, so combat must not
// be null then. An id whose weapon no longer exists adds nothing rather than falling back to the
// hand.
void SkillManager::AddHandDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& out)
{
    if (weaponId != 0) {
        if (const Weapon* weapon = FindObject<Weapon>(weaponId); weapon != nullptr)
            weapon->GetOffensiveDamageAttributes(out);
    } else {
        combat->GetHandHitDamage(out);
    }
}

void SkillManager::CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& out)
{
    if (combat == nullptr)
        return;
    AddCharacterOffensiveDamageAttributes(out);
    GetOffensiveDamageAttributes(out);
    AddHandDamageAttributes(weaponId, out);
}

void SkillManager::CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    AddCharacterOffensiveModifierAttributes(out);
    GetOffensiveModifierAttributes(out);
}

// Fills a fixed array on the caller's side, without an allocation. When the skills do not fit, the
// result is false, the array holds only the first kGatheredSkills of them and must not be used as
// the full set.
bool SkillManager::GatherContributingSkills(Skill* (&out)[kGatheredSkills], std::size_t& count,
                                            Skill* inHand) const
{
    count = 0;
    bool fits = true;
    ForEachContributingSkill(
        [&](Skill& skill) {
            if (count < kGatheredSkills)
                out[count++] = &skill;
            else
                fits = false;
        },
        inHand);
    return fits;
}

// Adds the modifiers of the skill, the character and the contributing skills, then the damage in
// the same sequence, with the weapon's part at the end. One walk over the lists serves both
// passes.
void SkillManager::CollectOffensiveAttributes(Skill& skill, bool useWeapon, uint32_t weaponId,
                                              CombatAttributeAccumulator& out)
{
    // Gathering only reads, so the skills found for the modifiers are the
    // ones the damage would find.
    Skill* gathered[kGatheredSkills];
    std::size_t count = 0;
    // Falls back before out has been touched, so no share is counted twice.
    if (!GatherContributingSkills(gathered, count, &skill)) {
        SkillManagerBase::CollectOffensiveAttributes(skill, useWeapon, weaponId, out);
        return;
    }
    skill.CollectLocalOffensiveModifierAttributes(out);
    AddCharacterOffensiveModifierAttributes(out);
    for (std::size_t i = 0; i < count; ++i)
        gathered[i]->CollectPassiveOffensiveModifierAttributes(out);
    skill.CollectLocalOffensiveDamageAttributes(out);
    // Without the weapon only the skill's own damage counts; the modifiers above have been added
    // in either case.
    if (!useWeapon || combat == nullptr)
        return;
    AddCharacterOffensiveDamageAttributes(out);
    for (std::size_t i = 0; i < count; ++i)
        gathered[i]->CollectPassiveOffensiveDamageAttributes(out);
    AddHandDamageAttributes(weaponId, out);
}

// ---- Combat reactions ----

void SkillManager::UnderAttack(const ParametersCombat& parameters)
{
    if (parent == nullptr)
        return;
    // The tests differ by list: active skills must report themselves as reacting to hits, item
    // skills need a level above 0.
    for (const uint32_t id : std::vector<uint32_t>(activeSkills))
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr && skill->IsSkillOnHitActive())
            skill->OnHitActivation(*parent, parameters);
    for (const uint32_t id : std::vector<uint32_t>(itemSkills))
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr && skill->GetCurrentLevel() > 0)
            skill->OnHitActivation(*parent, parameters);
}

void SkillManager::ApplyCooldownDamage(float ms)
{
    // Buff ids are taken once up front; the inner loop copies each list as well, since a skill may
    // change the originals while it is called.
    const std::vector<uint32_t> buffIds = GetSkillBuffIds();
    for (const std::vector<uint32_t>* list : {&std::as_const(activeSkills), &buffIds, &std::as_const(itemSkills)})
        for (const uint32_t id : std::vector<uint32_t>(*list))
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
                skill->ApplyDisruptionCooldownTime(ms);
}

void SkillManager::DispelSkillBuffs()
{
    if (parent == nullptr)
        return;
    // Buffs in the table are asked first; the second loop then turns to the active and item skills
    // through DispellSelfBuff.
    for (const uint32_t id : GetSkillBuffIds())
        if (SkillBuff* buff = FindObject<SkillBuff>(id); buff != nullptr)
            buff->DispelBuff(*parent);
    for (const std::vector<uint32_t>* list : {&activeSkills, &itemSkills})
        for (const uint32_t id : std::vector<uint32_t>(*list))
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
                skill->DispellSelfBuff(*parent);
}

void SkillManager::DispelSkillDeBuffs()
{
    if (parent == nullptr)
        return;
    for (const uint32_t id : GetSkillBuffIds())
        if (SkillBuff* buff = FindObject<SkillBuff>(id); buff != nullptr)
            buff->DispelDeBuff(*parent);
}

// Order matters: the services are told first, active skills are stopped, buffs are torn down, and
// only then do the on-death skills fire, so they act without the buffs of the living character.
void SkillManager::ImDead()
{
    if (services != nullptr)
        services->Dead();
    if (parent == nullptr)
        return;
    for (const uint32_t id : std::vector<uint32_t>(activeSkills))
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
            skill->StopSkill(*parent);
    // Every machine ends its buffs here: the services sent no removals.
    const std::map<std::string, SkillBuffEntry> buffs = std::move(skillBuffs);
    // The table is emptied before the teardown, so code reached from a dying buff finds no
    // half-removed entries. A moved-from map has no promised content, hence the clear.
    skillBuffs.clear();
    for (const auto& [name, entry] : buffs)
        DestroySkillBuff(entry, false);
    RebuildUITempSkillList();
    for (const uint32_t id : std::vector<uint32_t>(onDeathSkills))
        if (SkillOnDeath* skill = FindObject<SkillOnDeath>(id); skill != nullptr)
            skill->ActivateOnDeathNow(*parent);
    // Item skills take both steps one by one: stopped first, then fired when they are on-death
    // skills.
    for (const uint32_t id : std::vector<uint32_t>(itemSkills)) {
        Skill* skill = FindObject<Skill>(id);
        if (skill == nullptr)
            continue;
        skill->StopSkill(*parent);
        if (SkillOnDeath* onDeath = DynamicCast<SkillOnDeath>(skill); onDeath != nullptr)
            onDeath->ActivateOnDeathNow(*parent);
    }
}

// ---- Items ----

void SkillManager::AddItemSkill(uint32_t itemSkillId, unsigned level, const std::string& autoCastController,
                                uint32_t itemId)
{
    // The item's skill is not used itself: a copy is made from its record the first time and kept
    // in itemSkillMap under the id of the original. Adding the same skill again finds that copy,
    // sets its level anew and installs it.
    uint32_t copyId = 0;
    const auto mapped = itemSkillMap.find(itemSkillId);
    if (mapped == itemSkillMap.end()) {
        const Skill* original = FindObject<Skill>(itemSkillId);
        if (original == nullptr)
            return;
        Skill* copy = ObjectManager::Get()->CreateObjectFromFile<Skill>(original->GetObjectName());
        if (copy == nullptr)
            return;
        copyId = copy->GetObjectId();
        copy->SetAsItemSkill();
        copy->SetAsTempSkill();
        copy->SetManager(this);
        // The manager is set before the level and the installation, which may both need it.
        copy->SetSkillLevel(level);
        copy->Install(parent);
        if (const Object* item = FindObject<Object>(itemId); item != nullptr)
            copy->SetItemSkillItemName(item->GetObjectName());
        itemSkills.push_back(copyId);
        ownedSkillIds.push_back(copyId);
        uiItemSkills.push_back(copyId);
        itemSkillMap.emplace(itemSkillId, copyId);
        // Skills with an automatic caster are not offered in uiSkills; they are still listed in
        // uiItemSkills.
        if (autoCastController.empty())
            uiSkills.push_back(copyId);
    } else {
        copyId = mapped->second;
        Skill* copy = FindObject<Skill>(copyId);
        if (copy == nullptr)
            return;
        copy->SetSkillLevel(level);
        copy->Install(parent);
        // RemoveItemSkill took the id out of this list, while itemSkills still holds it.
        uiItemSkills.push_back(copyId);
    }
    // Runs for a new and a reused copy alike, since the removal also took the controller away.
    if (services != nullptr && !autoCastController.empty())
        services->AddAutoCastController(copyId, autoCastController, itemId);
}

// Puts the copy to rest but keeps the object, its map entry and its place in itemSkills. That
// keeps item references stable and lets AddItemSkill wake the same copy later.
void SkillManager::RemoveItemSkill(uint32_t itemSkillId)
{
    const auto mapped = itemSkillMap.find(itemSkillId);
    if (mapped == itemSkillMap.end())
        return;
    Skill* copy = FindObject<Skill>(mapped->second);
    if (copy == nullptr)
        return;
    copy->SetSkillLevel(0);
    if (parent != nullptr)
        copy->StopSkill(*parent);
    copy->UnInstall(parent);
    if (services != nullptr)
        services->RemoveAutoCastController(copy->GetObjectId());
    Erase(uiItemSkills, copy->GetObjectId());
}

// ---- Enchantments and effects ----

void SkillManager::AddWeaponEnchantment(uint32_t skillId, const std::string& name)
{
    weaponEnchantments.emplace_back(skillId, name);
}

void SkillManager::RemoveWeaponEnchantment(uint32_t skillId)
{
    // Takes out every entry of the skill. The shown one is the front of the list, so after the
    // oldest goes the next oldest shows.
    std::erase_if(weaponEnchantments, [skillId](const auto& entry) { return entry.first == skillId; });
}

const std::string& SkillManager::GetShownWeaponEnchantment() const
{
    // A static string, because a reference is returned and needs something that outlives the call.
    static const std::string none;
    return weaponEnchantments.empty() ? none : weaponEnchantments.front().second;
}

void SkillManager::AddCharFxPak(uint32_t skillId, const std::vector<std::string>& names)
{
    charFxPaks.emplace_back(skillId, names);
    ResetCurrentCharFxPaks();
}

void SkillManager::RemoveCharFxPak(uint32_t skillId)
{
    // Every listed entry is shown, so removing any one of them redraws the
    // rest; redrawing only for the current owner would leave the removed
    // paks on the character.
    if (std::erase_if(charFxPaks, [skillId](const auto& entry) { return entry.first == skillId; }) > 0)
        ResetCurrentCharFxPaks();
}

// Draws all effects anew: the shown ones are unloaded before they are dropped, then one pak is
// built per name in the order added. currentEffectOwner ends as the last skill with a name that
// was not empty.
void SkillManager::ResetCurrentCharFxPaks()
{
    for (auto& pak : shownCharFxPaks)
        pak->UnLoad();
    shownCharFxPaks.clear();
    currentEffectOwner = 0;
    for (const auto& [skillId, names] : charFxPaks) {
        for (const std::string& name : names) {
            if (name.empty())
                continue;
            auto pak = std::make_unique<CharFxPak>();
            pak->LoadFromDatabase(name);
            pak->SetParent(parent != nullptr ? parent->GetObjectId() : 0);
            pak->InitializeFxPak();
            pak->Enable(true);
            shownCharFxPaks.push_back(std::move(pak));
            currentEffectOwner = skillId;
        }
    }
}

std::vector<std::string> SkillManager::GetShownCharFxPaks() const
{
    std::vector<std::string> names;
    for (const auto& pak : shownCharFxPaks)
        names.push_back(pak->GetRecordName());
    return names;
}

void SkillManager::CreateFxPak(const std::string& name, const WorldCoords& coords)
{
    // Without a region there is no place in the world for the effect, so nothing is created.
    if (name.empty() || coords.GetRegion() == nullptr)
        return;
    Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(name);
    if (effect == nullptr)
        return;
    WorldCoords placed = coords;
    // The effect takes the position only and stands unrotated.
    placed.ClearRotation();
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(effect, placed, false);
}

// ---- Pets ----

void SkillManager::PushPetInitialize(Character* pet)
{
    // The id is queued, not the pointer, as the pet may be gone before Update gets to the queue.
    if (pet != nullptr)
        petsToInitialize.push_back(pet->GetObjectId());
}

void SkillManager::PopPetInitialize(Character* pet)
{
    if (pet != nullptr)
        Erase(petsToInitialize, pet->GetObjectId());
}

// ---- Masteries and points ----

void SkillManager::UpdateMasteriesAllowed(uint32_t level)
{
    // One step per call: with increment levels 2 and 8, a character at level 10 reaches two
    // masteries after two calls. A 0 in the list blocks further steps, and a negative value does
    // so too, as it becomes huge when cast.
    if (masteriesAllowed >= masteryIncrementLevels.size())
        return;
    const int next = masteryIncrementLevels[masteriesAllowed];
    if (next == 0 || static_cast<uint32_t>(next) > level)
        return;
    ++masteriesAllowed;
    if (gGameEngine != nullptr)
        gGameEngine->AutoSave();
}

void SkillManager::AddMasteryAllowedIncrementLevel(uint32_t level)
{
    if (level != 0)
        masteryIncrementLevels.push_back(static_cast<int>(level));
}

// Walks the active skills without the two default ones, and hands the visitor a null mastery for
// skills that are not masteries.
template <typename Visit>
void SkillManager::ForEachCountedActiveSkill(Visit visit) const
{
    for (const uint32_t id : activeSkills) {
        if (id == defaultSkillId || id == defaultWPSkillId)
            continue;
        if (const Skill* skill = FindObject<Skill>(id); skill != nullptr)
            visit(*skill, DynamicCast<Skill_Mastery>(skill));
    }
}

uint32_t SkillManager::GetSkillMasteriesActive() const
{
    uint32_t count = 0;
    ForEachCountedActiveSkill([&](const Skill& skill, const Skill_Mastery* mastery) {
        count += mastery != nullptr && skill.GetCurrentLevel() > 0 ? 1 : 0;
    });
    return count;
}

void SkillManager::GetSkillMasteries(std::vector<uint32_t>& enumerations) const
{
    ForEachCountedActiveSkill([&](const Skill& skill, const Skill_Mastery* mastery) {
        if (mastery != nullptr && skill.GetCurrentLevel() > 0)
            enumerations.push_back(mastery->GetEnumeration());
    });
}

uint32_t SkillManager::GetNumOfNonMasterySkillsWithPoints() const
{
    uint32_t count = 0;
    ForEachCountedActiveSkill([&](const Skill& skill, const Skill_Mastery* mastery) {
        count += mastery == nullptr && skill.GetCurrentLevel() > 0 ? 1 : 0;
    });
    return count;
}

uint32_t SkillManager::GetNumRegularSkillPoints() const
{
    uint32_t points = 0;
    ForEachCountedActiveSkill([&](const Skill& skill, const Skill_Mastery* mastery) {
        // Sums the skill's own level, while the counts above go by the current level.
        if (mastery == nullptr && skill.GetSkillLevel() > 0)
            points += static_cast<uint32_t>(skill.GetSkillLevel());
    });
    return points;
}

uint32_t SkillManager::GetNumMasteryPoints() const
{
    uint32_t points = 0;
    ForEachCountedActiveSkill([&](const Skill& skill, const Skill_Mastery* mastery) {
        if (mastery != nullptr && skill.GetSkillLevel() > 0)
            points += static_cast<uint32_t>(skill.GetSkillLevel());
    });
    return points;
}

// ---- Buying points back ----

uint32_t SkillManager::GetCurrentSkillReclamationCost() const
{
    // A record with fewer costs than tiers pays the last cost, never one
    // read past the list.
    if (reclamationPointCosts.empty())
        return 0;
    const int64_t used = reclamationPointsUsed;
    const std::size_t tiers = reclamationPointTiers.size();
    // The tier is the interval the used points fall in, closed below and open above. With tiers 0
    // and 5 and costs 100 and 200, a point costs 100 at 4 used and 200 at 5 used. Past the last
    // bound the last tier stays.
    std::size_t tier = 0;
    if (tiers >= 2)
        while (tier + 1 < tiers && (used < reclamationPointTiers[tier] || used >= reclamationPointTiers[tier + 1]))
            ++tier;
    const int cost = reclamationPointCosts[std::min(tier, reclamationPointCosts.size() - 1)];
    return cost > 0 ? static_cast<uint32_t>(cost) : 0;
}

// A positive count buys, a negative one gives back. Each point has its own price: from 4 used,
// with tiers 0 and 5 and costs 100 and 200, three points cost 100 + 200 + 200 = 500.
bool SkillManager::UseReclamationPoints(int count)
{
    if (count == 0)
        return true;
    uint64_t sum = 0;
    if (count > 0) {
        // Checked in 64 bits, since the counter itself would wrap.
        if (static_cast<uint64_t>(reclamationPointsUsed) + static_cast<uint64_t>(count) > UINT32_MAX)
            return false;
        // The counter is raised while the price is summed, so a purchase that fails has to restore
        // it.
        const uint32_t before = reclamationPointsUsed;
        for (int point = 0; point < count; ++point) {
            sum += GetCurrentSkillReclamationCost();
            ++reclamationPointsUsed;
        }
        if (parent == nullptr || parent->GetCurrentMoney() < sum) {
            reclamationPointsUsed = before;
            return false;
        }
        parent->SubtractMoney(static_cast<unsigned>(sum));
        return true;
    }
    // Only points bought can be given back: no refund for points never paid.
    const uint32_t returned =
        static_cast<uint32_t>(std::min<int64_t>(-static_cast<int64_t>(count), reclamationPointsUsed));
    for (uint32_t point = 0; point < returned; ++point) {
        // Lowered before the price is asked, the mirror image of the purchase, so the same points
        // bring back the same sum: from 7 down to 4 this gives 200, 200 and 100.
        --reclamationPointsUsed;
        sum += GetCurrentSkillReclamationCost();
    }
    if (parent != nullptr)
        parent->AddMoney(static_cast<unsigned>(std::min<uint64_t>(sum, UINT32_MAX)));
    return true;
}

// ---- Level bonuses ----

namespace {

// A removal takes off at most what was given.
void Lower(uint32_t& value, uint32_t amount)
{
    // Compared before subtracting, as the unsigned value would wrap: 3 lowered by 5 gives 0.
    value = amount >= value ? 0 : value - amount;
}

} // namespace

// Compares the names as written and looks at own skills only, unlike FindSkillId.
uint32_t SkillManager::FindOwnSkillIdExactly(const std::string& name) const
{
    for (const uint32_t id : skillIds)
        if (const Object* skill = FindObject<Object>(id); skill != nullptr && name == skill->GetObjectName())
            return id;
    return 0;
}

template <typename Select, typename Change>
void SkillManager::ForEachOwnSkill(Select select, Change change)
{
    for (const uint32_t id : std::vector<uint32_t>(skillIds))
        if (Skill* skill = FindObject<Skill>(id); skill != nullptr && select(*skill))
            change(*skill);
}

void SkillManager::SetSkillLevelAugment(const std::string& skill, uint32_t amount)
{
    // The total is kept even when the character has no such skill, so the getter can answer for
    // it.
    skillAugments[Normalized(skill)] += amount;
    if (Skill* target = FindObject<Skill>(FindOwnSkillIdExactly(skill)); target != nullptr)
        target->IncrementAugmentedSkillLevel(amount);
}

void SkillManager::RemoveSkillLevelAugment(const std::string& skill, uint32_t amount)
{
    Lower(skillAugments[Normalized(skill)], amount);
    if (Skill* target = FindObject<Skill>(FindOwnSkillIdExactly(skill)); target != nullptr)
        target->DecrementAugmentedSkillLevel(amount);
}

namespace {

// The mastery record itself and every skill of its tree.
auto SkillManagerMasterySelection(const std::string& mastery, uint32_t masteryId)
{
    // The name is captured by value, as the returned function outlives this call. The test for 0
    // keeps a missing mastery from selecting all skills that belong to none.
    return [mastery, masteryId](const Skill& skill) {
        return mastery == skill.GetObjectName() || (masteryId != 0 && skill.GetMasteryId() == masteryId);
    };
}

} // namespace

void SkillManager::SetMasteryAugment(const std::string& mastery, uint32_t amount)
{
    masteryAugments[Normalized(mastery)] += amount;
    ForEachOwnSkill(SkillManagerMasterySelection(mastery, FindOwnSkillIdExactly(mastery)),
                    [amount](Skill& skill) { skill.IncrementAugmentedSkillLevel(amount); });
}

void SkillManager::RemoveMasteryAugment(const std::string& mastery, uint32_t amount)
{
    Lower(masteryAugments[Normalized(mastery)], amount);
    ForEachOwnSkill(SkillManagerMasterySelection(mastery, FindOwnSkillIdExactly(mastery)),
                    [amount](Skill& skill) { skill.DecrementAugmentedSkillLevel(amount); });
}

// The excepted record gets no bonus. RemoveAllSkillAugment must be given the same name and amount,
// or single skills would keep or lose levels.
void SkillManager::SetAllSkillAugment(uint32_t amount, const std::string& except)
{
    allSkillAugment += amount;
    ForEachOwnSkill([&except](const Skill& skill) { return except.empty() || except != skill.GetObjectName(); },
                    [amount](Skill& skill) { skill.IncrementAugmentedSkillLevel(amount); });
}

void SkillManager::RemoveAllSkillAugment(uint32_t amount, const std::string& except)
{
    Lower(allSkillAugment, amount);
    ForEachOwnSkill([&except](const Skill& skill) { return except.empty() || except != skill.GetObjectName(); },
                    [amount](Skill& skill) { skill.DecrementAugmentedSkillLevel(amount); });
}

uint32_t SkillManager::GetSkillLevelAugment(const std::string& skill) const
{
    const auto found = skillAugments.find(Normalized(skill));
    return found != skillAugments.end() ? found->second : 0;
}

uint32_t SkillManager::GetMasteryAugment(const std::string& mastery) const
{
    const auto found = masteryAugments.find(Normalized(mastery));
    return found != masteryAugments.end() ? found->second : 0;
}

// ---- Replicated commands ----

void SkillManager::CreateProjectile(uint32_t reference, uint32_t weaponId, const WorldCoords& origin,
                                    uint32_t targetId, const WorldVec3& point, uint32_t projectileId, uint32_t seed,
                                    int hitIteration)
{
    Skill* skill = SkillOf(reference);
    if (skill == nullptr || parent == nullptr)
        return;
    // A use may fire on several hits; only the first one pays, so the cost does not grow with the
    // number of hits.
    if (hitIteration == 1) {
        skill->SubtractManaCost();
        skill->StartCooldown();
    }
    skill->CreateProjectile(*parent, origin, targetId, point, weaponId, projectileId, seed);
}

void SkillManager::SkillSpawnObject(uint32_t reference, const WorldCoords& origin, uint32_t targetId,
                                    const std::vector<WorldCoords>& places, const std::vector<uint32_t>& spawnIds,
                                    uint32_t value)
{
    if (Skill* skill = SkillOf(reference); skill != nullptr && parent != nullptr)
        skill->SkillSpawnObject(*parent, origin, targetId, places, spawnIds, value);
}

void SkillManager::SkillStateUpdateCommand(uint32_t reference, const SkillState& state)
{
    if (Skill* skill = SkillOf(reference); skill != nullptr)
        skill->ReceiveStateUpdate(state, false);
}

void SkillManager::SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state)
{
    if (Skill* skill = SkillOf(reference); skill != nullptr && parent != nullptr)
        skill->ReceiveActiveUpdate(*parent, state, false);
}

void SkillManager::SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, uint32_t seed, uint32_t weaponId, bool useWeapon,
                                     int hitIteration)
{
    if (Skill* skill = SkillOf(reference); skill != nullptr)
        ApplyTargetResult(*skill, targets, origin, seed, weaponId, useWeapon, hitIteration);
}

void SkillManager::SkillTargetResult(Skill& skill, uint32_t reference, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, uint32_t seed, uint32_t weaponId, bool useWeapon,
                                     int hitIteration)
{
    // For callers that hold the skill already. The reference must still name this very skill,
    // otherwise the result is dropped.
    if (skill.GetObjectId() != 0 && SkillManagerIdAt(skillIds, itemSkills, reference) == skill.GetObjectId())
        ApplyTargetResult(skill, targets, origin, seed, weaponId, useWeapon, hitIteration);
}

void SkillManager::ApplyTargetResult(Skill& skill, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                                     uint32_t seed, uint32_t weaponId, bool useWeapon, int hitIteration)
{
    if (parent == nullptr)
        return;
    skill.TargetResult(*parent, targets, origin, seed, weaponId, useWeapon);
    // The first hit pays, and only when it found a target; a swing into the air costs nothing
    // here.
    if (hitIteration == 1 && !targets.empty()) {
        skill.SubtractManaCost();
        skill.StartCooldown();
    }
}

void SkillManager::ActivateSkill(uint32_t reference, const Name& callback, uint32_t targetId, const WorldVec3& point)
{
    Skill* skill = SkillOf(reference);
    if (skill == nullptr || parent == nullptr)
        return;
    // No animation event counts hits on this path, so the counter is set by hand to the first hit
    // before the skill is activated.
    skill->ClearHitIteration();
    skill->IncHitIteration();
    if (SkillActivated* activated = DynamicCast<SkillActivated>(skill); activated != nullptr)
        activated->ActivateNow(*parent, callback, targetId, point);
}

// ---- Buffs on the character ----

void SkillManager::CreateRemoveSkillBuff(uint32_t /*skillId*/, const std::string& record, uint32_t level,
                                         const std::string& record2, uint32_t level2, const std::string& record3,
                                         uint32_t level3, int timeToLive, uint32_t casterId, bool force)
{
    // A new cast replaces the old one completely.
    if (const auto found = skillBuffs.find(Normalized(record)); found != skillBuffs.end()) {
        // Copied before the erase, which ends the life of the entry.
        const SkillBuffEntry entry = found->second;
        skillBuffs.erase(found);
        DestroySkillBuff(entry, force);
    }
    // Level 0 is the pure removal; a dead character gets no new buff either.
    if (level != 0 && parent != nullptr && parent->IsAlive()) {
        auto replica = [](const std::string& name, uint32_t at) {
            const int32_t value = static_cast<int32_t>(at);
            return SkillReplica{name, SkillState(value, true), SkillActiveState(value, true, true)};
        };
        SkillBuffReplica buff;
        buff.buff = replica(record, level);
        buff.modifier1 = replica(record2, level2);
        buff.modifier2 = replica(record3, level3);
        buff.timeToLive = timeToLive;
        buff.casterId = casterId;
        // False marks a fresh cast, for which SkillBuff plays its cast sounds; SetSkillBuffReplica
        // passes true and skips them.
        CreateSkillBuff(buff, false);
    }
    RebuildUITempSkillList();
}

void SkillManager::CreateSkillBuff(const SkillBuffReplica& replica, bool force)
{
    if (parent == nullptr || !IsBuffRecordOfKind(replica.buff.skillName, SkillBuff::GetStaticClassInfo()))
        return;
    SkillBuff* buff = ObjectManager::Get()->CreateObjectFromFile<SkillBuff>(replica.buff.skillName);
    if (buff == nullptr)
        return;
    // The manager comes first, since SkillBuff uses it while receiving the active update.
    buff->SetManager(this);
    buff->SetAsTempSkill();
    buff->ReceiveStateUpdate(replica.buff.state, true);
    buff->ReceiveActiveUpdate(*parent, replica.buff.activeState, force);
    buff->SetCasterId(replica.casterId);

    SkillBuffEntry entry;
    entry.buff = buff->GetObjectId();
    for (const auto& [modifierReplica, slot] :
         {std::pair{&replica.modifier1, &entry.modifier1}, std::pair{&replica.modifier2, &entry.modifier2}}) {
        // A modifier that cannot be made leaves its place empty.
        if (modifierReplica->skillName.empty() ||
            !IsBuffRecordOfKind(modifierReplica->skillName, Skill_Modifier::GetStaticClassInfo()))
            continue;
        Skill_Modifier* modifier =
            ObjectManager::Get()->CreateObjectFromFile<Skill_Modifier>(modifierReplica->skillName);
        if (modifier == nullptr)
            continue;
        modifier->SetManager(this);
        modifier->SetAsTempSkill();
        modifier->ReceiveStateUpdate(modifierReplica->state, true);
        modifier->ReceiveActiveUpdate(*parent, modifierReplica->activeState, force);
        buff->AddModifier(modifier->GetObjectId());
        *slot = modifier->GetObjectId();
    }
    buff->SetTimeToLive(replica.timeToLive);

    // One entry per record: a buff made straight from a replica replaces one
    // already there rather than leaving it behind.
    const std::string key = Normalized(replica.buff.skillName);
    if (const auto found = skillBuffs.find(key); found != skillBuffs.end()) {
        const SkillBuffEntry old = found->second;
        skillBuffs.erase(found);
        DestroySkillBuff(old, true);
    }
    skillBuffs.emplace(key, entry);
    // Installed last, when the level, the modifiers and the table entry are in place and an older
    // buff of the same record has been taken down.
    buff->Install(parent);
}

// The caller must have taken the entry out of skillBuffs already; this only handles the objects.
// Modifiers are destroyed even when the buff itself is gone, and the buff goes after them.
void SkillManager::DestroySkillBuff(const SkillBuffEntry& entry, bool forceActive)
{
    const SkillState cleared(0, false);
    const SkillActiveState inactive(0, false, false);
    SkillBuff* buff = FindObject<SkillBuff>(entry.buff);
    if (buff != nullptr) {
        buff->ReceiveStateUpdate(cleared, true);
        if (parent != nullptr)
            buff->ReceiveActiveUpdate(*parent, inactive, forceActive);
        buff->UnInstall(parent);
        buff->OnDestroy();
    }
    for (const uint32_t id : {entry.modifier1, entry.modifier2}) {
        Skill* modifier = FindObject<Skill>(id);
        if (modifier == nullptr)
            continue;
        modifier->ReceiveStateUpdate(cleared, true);
        if (parent != nullptr)
            modifier->ReceiveActiveUpdate(*parent, inactive, forceActive);
        modifier->OnDestroy();
        Destroy(modifier);
    }
    Destroy(buff);
}

void SkillManager::RebuildUITempSkillList()
{
    uiTempSkills = GetSkillBuffIds();
}

bool SkillManager::IsSkillBuffActive(const std::string& record) const
{
    return !record.empty() && skillBuffs.find(Normalized(record)) != skillBuffs.end();
}

std::vector<uint32_t> SkillManager::GetSkillBuffIds() const
{
    std::vector<uint32_t> ids;
    ids.reserve(skillBuffs.size());
    for (const auto& [name, entry] : skillBuffs)
        ids.push_back(entry.buff);
    return ids;
}

// ---- Snapshots ----

namespace {

// The saved and replicated skills: levelled and not static.
bool SkillManagerIsKept(const Skill& skill)
{
    return skill.GetSkillLevel() > 0 && !skill.IsStaticSkill();
}

SkillManager::SkillReplica SkillManagerReplicaOf(const Skill* skill)
{
    if (skill == nullptr)
        return {};
    return {skill->GetObjectName(), skill->GetSkillState(), skill->GetActiveState()};
}

} // namespace

void SkillManager::GetSkillReplica(std::vector<SkillReplica>& out) const
{
    for (const uint32_t id : skillIds)
        if (const Skill* skill = FindObject<Skill>(id); skill != nullptr && SkillManagerIsKept(*skill))
            out.push_back(SkillManagerReplicaOf(skill));
}

// Only named skills are touched; skills not in the list keep their state, and names unknown to the
// character are skipped.
void SkillManager::SetSkillReplica(const std::vector<SkillReplica>& in)
{
    for (const SkillReplica& replica : in) {
        Skill* skill = FindObject<Skill>(FindSkillId(replica.skillName));
        if (skill == nullptr)
            continue;
        skill->ReceiveStateUpdate(replica.state, true);
        if (parent != nullptr)
            skill->ReceiveActiveUpdate(*parent, replica.activeState, true);
    }
}

void SkillManager::GetSkillBuffReplica(std::vector<SkillBuffReplica>& out) const
{
    for (const auto& [name, entry] : skillBuffs) {
        const SkillBuff* buff = FindObject<SkillBuff>(entry.buff);
        if (buff == nullptr)
            continue;
        SkillBuffReplica replica;
        replica.buff = SkillManagerReplicaOf(buff);
        // A missing modifier becomes an empty replica, which CreateSkillBuff passes over.
        replica.modifier1 = SkillManagerReplicaOf(FindObject<Skill>(entry.modifier1));
        replica.modifier2 = SkillManagerReplicaOf(FindObject<Skill>(entry.modifier2));
        // The time left, so the copy runs out when the original does; a buff
        // whose time is up this instant must not become one without expiry.
        replica.timeToLive = buff->GetTotalTimeToLive() != 0 && buff->GetTimeToLive() == 0 ? -1 : buff->GetTimeToLive();
        replica.casterId = buff->GetCasterId();
        out.push_back(replica);
    }
}

void SkillManager::SetSkillBuffReplica(const std::vector<SkillBuffReplica>& in)
{
    for (const SkillBuffReplica& replica : in)
        CreateSkillBuff(replica, true);
    RebuildUITempSkillList();
}

// ---- The saved block ----

namespace {

// Reading: whether each property was where it belongs, told by the stream
// moving past it (a tolerant reader leaves the cursor at a key it did not
// expect). Writing always succeeds.
class SkillBlockStream
{
public:
    explicit SkillBlockStream(IOStream* stream) : stream(stream), reader(dynamic_cast<IOStreamRead*>(stream)) {}

    template <typename T>
    bool Property(const char* key, T& value)
    {
        const uint32_t before = Position();
        stream->StreamPropertyEx(key, value);
        return Moved(before);
    }
    bool BeginBlock()
    {
        const uint32_t before = Position();
        stream->BeginBlock();
        return Moved(before);
    }
    // Reading: nothing is left, or the next property has this key.
    bool AtEndOrKey(const std::string& key) const
    {
        if (reader == nullptr)
            return false;
        const uint32_t at = reader->GetPosition();
        const uint32_t length = reader->GetFileLength();
        if (at >= length)
            return true;
        // A key is stored as a four-byte length and its letters: description has 11 letters, so 15
        // bytes must remain. The subtraction cannot wrap after the test above.
        return length - at >= 4 + key.size() && LittleEndianWord(reader->GetFileBuffer() + at) == key.size() &&
               std::equal(key.begin(), key.end(), reader->GetFileBuffer() + at + 4);
    }
    // The block must close with its own end marker: a value cut short at
    // the end of the data moves the cursor there too.
    bool EndBlock()
    {
        stream->EndBlock();
        if (reader == nullptr)
            return true;
        const std::string key = "end_block";
        // The marker is 4 + 9 + 4 = 17 bytes long and ends at the cursor. Its length word and
        // letters are compared, the last four bytes are not.
        const uint32_t size = static_cast<uint32_t>(4 + key.size() + 4);
        const uint32_t at = reader->GetPosition();
        if (at < size)
            return false;
        const uint8_t* bytes = reader->GetFileBuffer() + (at - size);
        return LittleEndianWord(bytes) == key.size() && std::equal(key.begin(), key.end(), bytes + 4);
    }

private:
    static uint32_t LittleEndianWord(const uint8_t* bytes)
    {
        // Built byte by byte, so it does not depend on the machine's byte order: 9, 0, 0, 0 gives
        // 9.
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }
    uint32_t Position() const { return reader != nullptr ? reader->GetPosition() : 0; }
    bool Moved(uint32_t before) const { return reader == nullptr || reader->GetPosition() != before; }

    IOStream* stream;
    IOStreamRead* reader;
};

} // namespace

// Reads and writes through the same calls, so the keys and their order are the file format and
// both directions change together. A false result does not undo skills already set before the
// damage was met.
bool SkillManager::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return false;
    const bool reading = stream->IsReading();
    SkillBlockStream block(stream);
    bool sound = block.BeginBlock();
    // A character file saved before it kept skills goes on with its
    // signature ("description"): no block, and nothing wrong.
    if (!sound && reading && block.AtEndOrKey("description"))
        return true;

    // Used for writing; when reading, the count is replaced by the one in the file and the list
    // itself is not used.
    std::vector<SkillReplica> kept;
    GetSkillReplica(kept);
    int count = static_cast<int>(kept.size());
    sound = sound && block.Property("max", count) && count >= 0;
    for (int index = 0; sound && index < count; ++index) {
        SkillReplica replica = reading ? SkillReplica{} : kept[static_cast<std::size_t>(index)];
        // Only the state is kept; the active state is written as its defaults.
        if (!reading)
            replica.activeState = SkillActiveState();
        // The chain stops at the first property out of place, so no further property of the entry
        // is tried; a negative level also counts as damage.
        sound = block.BeginBlock() && block.Property("skillName", replica.skillName) &&
                block.Property("skillLevel", replica.state.level) &&
                block.Property("skillEnabled", replica.state.enabled) &&
                block.Property("skillSubLevel", replica.activeState.subLevel) &&
                block.Property("skillActive", replica.activeState.active) &&
                block.Property("skillTransition", replica.activeState.transition) && block.EndBlock() &&
                replica.state.level >= 0;
        if (!sound || !reading)
            continue;
        // A skill the character no longer has keeps nothing of the file.
        if (Skill* skill = FindObject<Skill>(FindSkillId(replica.skillName)); skill != nullptr)
            skill->ReceiveStateUpdate(replica.state, true);
    }
    sound = sound && block.Property("masteriesAllowed", masteriesAllowed) &&
            block.Property("skillReclamationPointsUsed", reclamationPointsUsed);
    // A damaged block is still closed, so the stream stands after it.
    const bool closed = block.EndBlock();
    return sound && closed;
}

std::size_t SkillManager::CalculateAllocatedMemory() const
{
    // Counts the reserved room of the id lists only, not the maps, texts or effect paks.
    std::size_t bytes = 0;
    for (const std::vector<uint32_t>* ids : {&skillIds, &weaponPoolAttacks, &onDeathSkills, &ownedSkillIds,
                                             &uiTempSkills, &uiItemSkills, &uiSkills, &activeSkills, &itemSkills,
                                             &petsToInitialize})
        bytes += ids->capacity() * sizeof(uint32_t);
    return bytes;
}

} // namespace GAME
