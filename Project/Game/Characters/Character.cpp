/*
 * Builds a character's components, fills them from a record table, preloads them and takes them
 * down again, with small helpers for money, auras, buff packs and memory counts. The constructor
 * ties the components to the character, so Load finds them in place; Load then reads the record in
 * stages, where a stage that uses a value runs after the one that sets it. Sound paks, the
 * controller and the effect objects are held by object id, with 0 for none, and are looked up in
 * the object manager when needed. The destructor releases what is held by id or raw pointer, and
 * the other members clean up after it.
 */
#include "Game/Characters/Character.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Characters/SpecialCharHandler.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/MovementGoalManager.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Character, Actor)

template <>
CharacterPathGenerationStyle
EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>(const std::string& text)
{
    // The comparison is exact, so only the spelling Sheep selects that style; any other text,
    // sheep in lower case included, gives the default.
    if (text == "Sheep")
        return CharacterPathGenerationStyleSheep;
    return CharacterPathGenerationStyleDefault;
}

namespace {

// Returns the first exact match in a small table: Female gives Character_GenderFemale, while
// female in lower case or a name not listed gives Character_GenderNone.
Character_Gender GenderFromProfile(const std::string& profile)
{
    static const struct
    {
        const char* name;
        Character_Gender gender;
    } kProfiles[] = {{"Male", Character_GenderMale},       {"Female", Character_GenderFemale},
                     {"Satyr", Character_GenderSatyr},     {"JackalMan", Character_GenderJackalMan},
                     {"Tigerman", Character_GenderTigerman}, {"Native", Character_GenderNative}};
    for (const auto& entry : kProfiles)
        if (profile == entry.name)
            return entry.gender;
    return Character_GenderNone;
}

// The number also serves as an index: GetEffectIndex uses it to pick from the per-size effect
// arrays. Large gives 2 and so the third element, and an unknown name falls back to 0, the small
// size.
int SizeFromName(const std::string& name)
{
    if (name == "Medium")
        return 1;
    if (name == "Large")
        return 2;
    return 0;
}

// The keys of the damage packs, in the packs' order, then the two buff packs.
const char* const kFxPakKeys[Character::kNumFxPaks] = {
    "coldDamageFxPak",          "lightningDamageFxPak",         "fireDamageFxPak",
    "poisonDamageFxPak",        "lifeDamageFxPak",              "bleedingDamageFxPak",
    "attackSpeedDamageFxPak",   "spellCastSpeedDamageFxPak",    "runSpeedDamageFxPak",
    "offensiveAbilityDamageFxPak", "defensiveAbilityDamageFxPak", "offensiveReductionDamageFxPak",
    "defensiveReductionDamageFxPak", "lifeLeachDamageFxPak",     "manaLeachDamageFxPak",
    "fumbleDamageFxPak",        "sleepDamageFxPak",             "fireBuffFxPak",
    "poisonBuffFxPak"};

// Each row ties two record keys to the damage type under which LoadFxPaks stores the result in
// absEffects. A type may appear only once, since a second row would overwrite the effect of the
// first.
const struct
{
    const char* effectKey;
    const char* soundKey;
    CombatAttributeType type;
} kAbsEffectKeys[] = {
    {"absColdFx", "absColdFxSound", CombatAttributeType_Cold},
    {"absFireFx", "absFireFxSound", CombatAttributeType_Fire},
    {"absPoisonFx", "absPoisonFxSound", CombatAttributeType_Poison},
    {"absLightningFx", "absLightningFxSound", CombatAttributeType_Lightning},
    {"absLifeFx", "absLifeFxSound", CombatAttributeType_Life},
    {"absManaBurnFx", "absManaBurnFxSound", CombatAttributeType_ManaBurn},
    {"absDisruptionFx", "absDisruptionFxSound", CombatAttributeType_Disruption},
    {"absPercentCurrentLifeFx", "absPercentCurrentLifeFxSound", CombatAttributeType_PercentCurrentLife},
};

// The position in this list is the index into footSounds, so reordering it changes which surface a
// stored sound belongs to, and code that reads footSounds must follow.
const char* const kFootSoundKeys[Character::kNumFootSounds] = {"footGrass", "footDirt", "footSand", "footSnow",
                                                               "footStone", "footWood", "footWater"};

} // namespace

// Several components are handed this character's address, and buffFxPaks stores the addresses of
// two of its own members. A character must therefore stay where it was built; in a memberwise copy
// the map would still point at the packs of the source.
Character::Character()
{
    SetPhysicsType(PhysicsTypeKinematic);
    combatManager.AssignParent(this, equipment);
    equipment.AttachParent(this);
    pfxManager.AttachActor(this);
    skillManager.Initialize(&combatManager, this);
    levelControl.SetOwner(this);
    movementManager = new CharacterMovementManager(this);
    attackSlots = new SlotManager(this);
    defenseSlots = new SlotManager(this);
    // SetActionHandler first deletes the handler in place, which does nothing here because the
    // field starts as null.
    SetActionHandler(new CharacterActionHandler());
    buffFxPaks[CharacterBuffFire] = &fireBuffFxPak;
    buffFxPaks[CharacterBuffPoison] = &poisonBuffFxPak;
    immobilized = false;
    gameTimer.Reset();
    gameTimer.Update();
    frameElapsed = 0;
}

Character::~Character()
{
    delete actionHandler;
    actionHandler = nullptr;
    // Undoes the SetParent call of LoadFxPaks. The packs are members and outlive this body, so
    // with parent 0 they no longer name the character while it is taken apart.
    for (CharFxPak& pak : damageFxPaks)
        pak.SetParent(0);
    fireBuffFxPak.SetParent(0);
    poisonBuffFxPak.SetParent(0);
    DestroyById(controllerId, __LINE__);
    for (uint32_t& sound : footSounds)
        DestroyById(sound, __LINE__);
    DestroyById(loopingRunningSound, __LINE__);
    DestroyById(attackSound, __LINE__);
    DestroyById(swipeSound, __LINE__);
    DestroyById(stunSound, __LINE__);
    DestroyById(criticalHitSound, __LINE__);
    DestroyById(impactSound, __LINE__);
    DestroyById(levelUpSound, __LINE__);
    DestroyById(lowHealthSound, __LINE__);
    DestroyById(lootSound, __LINE__);
    DestroyById(splashSound, __LINE__);
    for (auto& entry : absEffects)
        DestroyById(entry.second.sound, __LINE__);
    DestroyById(deathEffectObject, __LINE__);
    DestroyById(spawnEffectId, __LINE__);
    delete movementManager;
    delete attackSlots;
    delete defenseSlots;
    delete deathManager;
    // HasInstantiated is asked before Get, so the decal type is unloaded only while its manager
    // exists.
    if (footPrint != nullptr && Singleton<DecalTypeMgr>::HasInstantiated())
        DecalTypeMgr::Get()->UnloadDecalType(footPrint);
    footPrint = nullptr;
    // The loop variable is a reference to the pointer, so the array slot itself is nulled. The
    // current set is one of these, which is why currentAnimationSet is only cleared below and not
    // deleted.
    for (AnimationSet*& set : animationSets) {
        delete set;
        set = nullptr;
    }
    currentAnimationSet = nullptr;
    if (forcedUpdates && gEngine != nullptr)
        gEngine->UnregisterForForcedUpdates(GetObjectId());
    for (SpecialCharHandler* handler : specialCharHandlers)
        delete handler;
}

// The id is resolved at the time of the call and no pointer is kept, so a pak destroyed meanwhile
// is not reached through a stale address. Id 0 gives null without asking the object manager.
SoundPak* Character::GetCriticalHitSound()
{
    return criticalHitSound != 0 ? ObjectManager::Get()->GetObject<SoundPak>(criticalHitSound) : nullptr;
}

Object* Character::GetSplashSound() const
{
    return splashSound != 0 ? ObjectManager::Get()->GetObject(splashSound) : nullptr;
}

// Resolves the id and destroys the object if it still exists. The id is zeroed in every case, also
// when the manager or the object is already gone, so a second call with the same field does
// nothing. The caller passes its own line because __LINE__ taken in here would be the same for all
// calls.
void Character::DestroyById(uint32_t& id, int line)
{
    if (id != 0 && ObjectManager::Get() != nullptr)
        if (Object* object = ObjectManager::Get()->GetObject(id); object != nullptr)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, line);
    id = 0;
}

// The character takes ownership of the handler. It must not be the one already stored, since that
// one is deleted before the assignment; null is accepted and leaves the character without a
// handler.
void Character::SetActionHandler(CharacterActionHandler* handler)
{
    delete actionHandler;
    actionHandler = handler;
}

// Stores the id of the created pak. When no record is named or the object cannot be made, the
// output keeps its old value, which is 0 on a fresh character.
void Character::LoadSoundPak(const LoadTable& table, uint32_t& out, const char* key, const char* defaultValue)
{
    const std::string record = table.GetValue(key, defaultValue);
    if (record.empty())
        return;
    if (Object* pak = ObjectManager::Get()->CreateObjectFromFile(record); pak != nullptr)
        out = pak->GetObjectId();
}

// The record key doubles as the name under which the sound is registered, so whoever plays it must
// use the same text as the key.
void Character::LoadAnimationSound(const LoadTable& table, const char* key, float chance)
{
    animationSound.AddSound(Name::Create(key), table.GetValue(key, ""), chance);
}

// Here the chance comes from the record as well, and a missing chance key counts as 0.
void Character::LoadAnimationSound(const LoadTable& table, const char* key, const char* chanceKey)
{
    animationSound.AddSound(Name::Create(key), table.GetValue(key, ""), table.GetFloat(chanceKey, 0.0f));
}

// The order matters in several places: the gender is set before the inventory receives it, the
// size before LoadFxPaks picks effects by it, and the loot or animation sets come after the
// equipment and combat manager are loaded. The second argument of a read is the value used when
// the record lacks the key.
void Character::Load(const LoadTable& table)
{
    Actor::Load(table);
    skillManager.Load(table);
    bio.Load(table);

    // The current mass is its own default, so a record without the key leaves a value set earlier
    // unchanged.
    pathMass = table.GetFloat("pathMass", pathMass);
    disallowRotation = table.GetBool("disallowRotation", false);
    rotateWhenChatting = table.GetBool("rotateWhenChatting", true);
    deathAnimBlendTime = table.GetFloat("deathAnimBlendTime", 250.0f);
    dbIgnoreWhenPathing = table.GetBool("dbIgnoreWhenPathing", false);
    upperHealthDisplayPercentage = table.GetFloat("UpperHealthDisplayPercentage", 100.0f);
    lowerHealthDisplayPercentage = table.GetFloat("LowerHealthDisplayPercentage", 0.0f);
    levelControl.Load(table);
    causesAnger = table.GetBool("causesAnger", true);
    angerMultiplier = table.GetFloat("angerMultiplier", 1.0f);
    weaponScale = table.GetFloat("weaponScale", 0.0f);

    equipment.Load(table);
    combatManager.Load(table);
    std::string combatRecord = table.GetValue("combatManagerRecord", "");
    // The character's own record wins, and the game engine's default is read only when none is
    // named. LoadRecord is called in either case, even if both are empty.
    if (combatRecord.empty() && gGameEngine != nullptr)
        combatRecord = gGameEngine->GetDatabase().GetValue("defaultCombatManagerRecord", "");
    combatManager.LoadRecord(combatRecord);

    gender = GenderFromProfile(table.GetValue("characterGenderProfile", ""));

    // Loot equips the weapons first, so that the animation sets follow them.
    if (ShouldLoadLoot() && gGameEngine != nullptr) {
        PlayerInfo players;
        gGameEngine->GetPlayerInfo(players);
        // The average level of the players is narrowed to 16 bits because the loot description
        // stores level and seed in that width.
        LoadLootFromSeed(gGameEngine->GetRandomSeed(), static_cast<uint16_t>(players.averagePlayerLevel));
    } else {
        // No loot is rolled on this path, so the animation sets are made here directly; allocation
        // comes first because loading fills the allocated sets.
        AllocateAnimSets();
        LoadAnimations();
    }

    for (int i = 0; i < kNumFootSounds; ++i)
        LoadSoundPak(table, footSounds[static_cast<std::size_t>(i)], kFootSoundKeys[i]);
    LoadSoundPak(table, loopingRunningSound, "loopingRunningSound");
    LoadSoundPak(table, attackSound, "attackSound");
    LoadSoundPak(table, swipeSound, "swipeSound");
    LoadSoundPak(table, criticalHitSound, "criticalHitSound");
    LoadSoundPak(table, stunSound, "stunSound");
    LoadSoundPak(table, lootSound, "lootSound");
    LoadSoundPak(table, levelUpSound, "levelUpSound");
    LoadSoundPak(table, lowHealthSound, "lowHealthSound");
    LoadSoundPak(table, impactSound, "impactSound");
    // This is the one pak here with a built-in default, so a record without the key still asks for
    // a splash sound.
    LoadSoundPak(table, splashSound, "splashSound", kDefaultSplashSound);

    levelUpFx = table.GetValue("levelUpFx", "");
    dyingFxPak = table.GetValue("dyingFxPak", "");
    lowHealthTriggerLevel = table.GetFloat("lowHealthTriggerLevel", 0.0f);
    lowHealthResetLevel = table.GetFloat("lowHealthResetLevel", 0.0f);
    impactSoundChance = table.GetFloat("impactSoundChance", 0.0f);

    LoadAnimationSound(table, "voxSound", "voxSoundChance");
    // The same key was read above as a sound pak. Here it is also registered as an animation
    // sound, with a fixed chance of 100 instead of a chance key.
    LoadAnimationSound(table, "criticalHitSound", 100.0f);
    for (int i = 1; i <= 4; ++i) {
        // For i = 2 the sound is read from specialAttackSound2 and its chance from
        // specialAttackSound2Chance. The generic and voice sounds follow the same pattern, while
        // the death sounds have a fixed chance.
        const std::string key = "specialAttackSound" + std::to_string(i);
        LoadAnimationSound(table, key.c_str(), (key + "Chance").c_str());
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string key = "genericSound" + std::to_string(i);
        LoadAnimationSound(table, key.c_str(), (key + "Chance").c_str());
    }
    for (int i = 1; i <= 3; ++i) {
        const std::string key = "deathSound" + std::to_string(i);
        LoadAnimationSound(table, key.c_str(), 100.0f);
    }
    LoadAnimationSound(table, "bodyFallSound", "bodyFallSoundChance");
    for (int i = 1; i <= 3; ++i) {
        const std::string key = "voiceSound" + std::to_string(i);
        LoadAnimationSound(table, key.c_str(), (key + "Chance").c_str());
    }

    // A missing key gives 500, so the 1000 of the field's initialiser holds only until the first
    // load.
    loopingRunningSoundFadeTime = table.GetInt("loopingRunningSoundFadeTime", 500);
    // Must stay ahead of LoadFxPaks, which reads the size through GetEffectIndex; moved below it,
    // a large character would get the effects of the small size.
    size = SizeFromName(table.GetValue("pathingSize", "Small"));
    // Emptied before the read, so no race of an earlier load can remain.
    race.clear();
    table.GetArrayValue("characterRacialProfile", race);
    spawnEffect = table.GetValue("spawnEffect", "");
    prespawnEffect = table.GetValue("prespawnEffect", "");
    const std::string spawnSound = table.GetValue("spawnSoundEffect", "");
    if (!spawnSound.empty())
        if (Object* sound = ObjectManager::Get()->CreateObjectFromFile(spawnSound); sound != nullptr)
            spawnSoundEffect = sound->GetObjectId();

    const std::string teamMajor = table.GetValue("defaultTeamMajor", "");
    const std::string teamMinor = table.GetValue("defaultTeamMinor", "");
    // One of the two names is enough to convert. With neither, the team keeps what it had before.
    if (!teamMajor.empty() || !teamMinor.empty())
        team.ConvertFromHistoricalTeam(teamMajor, teamMinor);

    inventory.SetOwner(GetObjectId());
    // GetGender is virtual, so a derived class can give the inventory another gender than the one
    // read from the record.
    inventory.SetGender(GetGender());
    attackSlots->SetNumSlots(table.GetInt("numAttackSlots", 4));
    defenseSlots->SetNumSlots(table.GetInt("numDefenseSlots", 4));
    tweakSpineOnTurn = table.GetBool("tweakSpineOnTurn", false);
    pathGenerationStyle =
        EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>(table.GetValue("pathGenerationStyle", ""));

    deleteBehavior = table.GetValue("deleteBehavior", "");
    actorToSpawnOnDeath = table.GetValue("actorToSpawnOnDeath", "");
    waitForCallbackToSpawn = table.GetBool("waitForCallbackToSpawn", false);
    actorToSpawnForMyBones = table.GetValue("actorToSpawnForMyBones", "");
    dissolveEffect = table.GetValue("dissolveEffect", "");
    dissolveLight = table.GetValue("dissolveLight", "");
    dissolveTime = table.GetFloat("dissolveTime", 0.0f);
    dissolveTexture = table.GetValue("dissolveTexture", "");
    dissolveColorRed = table.GetInt("dissolveColorR", 0);
    dissolveColorGreen = table.GetInt("dissolveColorG", 0);
    dissolveColorBlue = table.GetInt("dissolveColorB", 0);
    deathEffect = table.GetValue("deathEffect", "");
    overrideRagdollBehavior = table.GetValue("overrideRagdollBehavior", "");
    overrideRagdollSpeed = table.GetFloat("overrideRagdollSpeed", 0.0f);
    doLateCrumple = table.GetBool("doLateCrumple", false);
    specialCharHandlerNames.clear();
    table.GetArrayValue("specialCharHandlerNames", specialCharHandlerNames);

    LoadFxPaks();

    portraitName = table.GetValue("portraitName", "");
    goldGeneratorChance = table.GetFloat("goldGeneratorChance", 0.0f);
    goldGenerator = table.GetValue("goldGenerator", "");
    // The key can only hide the character; true does not make one visible that was hidden before.
    if (!table.GetBool("startVisible", true))
        SetVisibility(false);
    hiddenFromCombat = table.GetBool("hiddenFromCombat", false);
    distressCall = table.GetBool("distressCall", true);
    distressCallRange = table.GetFloat("distressCallRange", 15.0f);
    distressCallTime = table.GetInt("distressCallTime", 5000);
    const int maxCalls = table.GetInt("maxDistressCalls", 1);
    // A negative count is raised to 0 before the cast, since -1 turned into a 32-bit unsigned
    // would allow 4294967295 calls.
    distressCallsLeft = static_cast<unsigned>(maxCalls > 0 ? maxCalls : 0);
    distressCallWhenDying = table.GetBool("distressCallWhenDying", true);
    minRotationSpeed = table.GetFloat("minRotationSpeed", 9.0f);
    maxRotationSpeed = table.GetFloat("maxRotationSpeed", 12.0f);
    invincible = table.GetBool("invincible", false);
    footPrintName = table.GetValue("footPrint", "");
    // The null test keeps a repeated load from taking a second decal type, as the destructor
    // unloads just one.
    if (footPrint == nullptr && !footPrintName.empty())
        footPrint = DecalTypeMgr::Get()->LoadDecalType(footPrintName);
    SetCanTriggerBoundingVolumes(table.GetBool("triggerBoundingVolumes", false));
}

// Gathers the damage packs and both buff packs in one array, so that a single loop can load them
// by key and another can initialise them.
void Character::LoadFxPaks()
{
    CharFxPak* paks[kNumFxPaks];
    for (int i = 0; i < kNumDamageFxPaks; ++i)
        paks[i] = &damageFxPaks[static_cast<std::size_t>(i)];
    // The damage packs fill the indexes 0 to 16, so the fire pack lands at 17 and the poison pack
    // at 18. This must match the order of kFxPakKeys, whose last two entries are the buff keys.
    paks[kNumDamageFxPaks] = &fireBuffFxPak;
    paks[kNumDamageFxPaks + 1] = &poisonBuffFxPak;

    // The per-size effects live in the game engine's record; without the game
    // engine the packs stay empty.
    if (gGameEngine != nullptr) {
        const LoadTable& database = gGameEngine->GetDatabase();
        const unsigned index = static_cast<unsigned>(GetEffectIndex());
        for (int i = 0; i < kNumFxPaks; ++i)
            paks[i]->LoadFromDatabase(database.GetArrayValue(kFxPakKeys[i], index, ""));
        // The effect is picked by the character's size, but the sound is a single value shared by
        // all sizes. Marking the effect as not fired does not arm it; absEffectsArmed is separate.
        for (const auto& keys : kAbsEffectKeys) {
            AbsEffect& effect = absEffects[keys.type];
            effect.effect = database.GetArrayValue(keys.effectKey, index, "");
            LoadSoundPak(database, effect.sound, keys.soundKey);
            effect.fired = false;
        }
    }
    for (CharFxPak* pak : paks) {
        // The packs refer to the character by object id and not by pointer. The parent is set
        // before InitializeFxPak, so initialising can already use it, and this also happens for
        // packs left empty without a game engine.
        pak->SetParent(GetObjectId());
        pak->InitializeFxPak();
    }
}

// When the base class reports false, nothing below has run and the caller gets false. Animation
// sets that were not allocated are skipped, and the bow set at index 4 is among the six that are
// preloaded.
bool Character::PreLoad(int priority, bool force)
{
    if (!Actor::PreLoad(priority, force))
        return false;
    // The sets of the ranged styles are not preloaded.
    for (int i = 0; i < 6; ++i)
        if (AnimationSet* set = animationSets[static_cast<std::size_t>(i)]; set != nullptr)
            set->PreLoad();
    animationSound.PreLoad();
    for (CharFxPak& pak : damageFxPaks)
        pak.PreLoad();
    fireBuffFxPak.PreLoad();
    poisonBuffFxPak.PreLoad();
    skillManager.PreLoad(priority, force);
    equipment.PreLoad(priority, force);
    if (deathManager != nullptr)
        deathManager->PreLoad(priority);
    // The flag limits the registration to once, however often PreLoad succeeds. While the engine
    // is absent the flag stays false, so a later call can still register.
    if (forcedUpdates && !registeredForForcedUpdates && gEngine != nullptr) {
        gEngine->RegisterForForcedUpdates(GetObjectId());
        registeredForForcedUpdates = true;
    }
    for (SpecialCharHandler* handler : specialCharHandlers)
        handler->PreLoad(force);
    pfxManager.PreLoad(priority, force);
    return true;
}

// The base class goes first, then the inventory, the skills and the pets. Both pens are released
// with the kill type, so quest pets are treated like the others.
void Character::OnDestroy()
{
    Entity::OnDestroy();
    inventory.DestroyAllObjects();
    skillManager.OnDestroy();
    // Every pet dies with its owner.
    petPen.ReleaseAllPets(PetPen_ReleaseTypeKill);
    questPetPen.ReleaseAllPets(PetPen_ReleaseTypeKill);
}

// Here sizeof covers a Character and not a derived class, so a class that adds members has to
// override this to have them counted.
std::size_t Character::CalculateMemoryUsage() const
{
    return sizeof(*this) + CalculateAllocatedMemory();
}

// Members held by value add only what they allocate, since their own size is already in sizeof of
// the character. Objects held by pointer add their size as well.
std::size_t Character::CalculateAllocatedMemory() const
{
    std::size_t bytes = Actor::CalculateAllocatedMemory();
    bytes += equipment.CalculateAllocatedMemory();
    bytes += combatManager.CalculateAllocatedMemory() + skillManager.CalculateAllocatedMemory() +
             auraManager.CalculateAllocatedMemory() + garmentManager.CalculateAllocatedMemory() +
             inventory.CalculateAllocatedMemory() + pfxManager.CalculateAllocatedMemory() +
             bio.CalculateAllocatedMemory() + levelControl.CalculateAllocatedMemory() +
             petPen.CalculateAllocatedMemory() + questPetPen.CalculateAllocatedMemory() +
             animationSound.CalculateAllocatedMemory();
    if (actionHandler != nullptr)
        bytes += sizeof(CharacterActionHandler) + actionHandler->CalculateAllocatedMemory();
    for (const AnimationSet* set : animationSets)
        if (set != nullptr)
            bytes += sizeof(AnimationSet) + set->CalculateAllocatedMemory();
    // These three need no null test because the constructor always creates them, unlike the death
    // manager and the animation sets.
    bytes += 2 * sizeof(SlotManager) + sizeof(CharacterMovementManager) + movementManager->CalculateAllocatedMemory() +
             attackSlots->CalculateAllocatedMemory() + defenseSlots->CalculateAllocatedMemory();
    for (const CharFxPak& pak : damageFxPaks)
        bytes += pak.CalculateAllocatedMemory();
    bytes += fireBuffFxPak.CalculateAllocatedMemory() + poisonBuffFxPak.CalculateAllocatedMemory();
    bytes += specialCharHandlers.capacity() * sizeof(void*) + specialCharHandlerNames.capacity() * sizeof(std::string);
    if (deathManager != nullptr)
        bytes += sizeof(DeathManager) + deathManager->CalculateAllocatedMemory();
    for (const std::string& name : race)
        bytes += name.capacity();
    bytes += absEffects.size() * (sizeof(AbsEffect) + 32);
    bytes += GetMovementGoalManager().CalculateAllocatedMemory();
    return bytes;
}

// One manager serves all characters. It is built on the first call and lives until the program
// ends, so it holds no state that belongs to a single character.
MovementGoalManager& Character::GetMovementGoalManager()
{
    static MovementGoalManager manager;
    return manager;
}

// Only fire and poison are in the map, so any other buff gives null and the caller must test for
// it. The pointer leads to a member of this character and is valid only as long as the character
// is.
CharFxPak* Character::GetBuffFxPak(CharacterBuff buff) const
{
    auto found = buffFxPaks.find(buff);
    return found != buffFxPaks.end() ? found->second : nullptr;
}

// Matches exact spelling only. An unknown name gives CharacterBuffNone, for which GetBuffFxPak in
// turn finds no pack.
CharacterBuff Character::ConvertFxBuffName(const std::string& name)
{
    if (name == "Fire")
        return CharacterBuffFire;
    if (name == "Poison")
        return CharacterBuffPoison;
    return CharacterBuffNone;
}

void Character::AddMoney(unsigned amount)
{
    // The sum is formed in 64 bits because 32 could wrap: 2,000,000,000 plus 3,000,000,000 would
    // become 705,032,704 and pass the cap test. In 64 bits it is 5,000,000,000 and is cut to the
    // cap.
    const uint64_t sum = static_cast<uint64_t>(money) + amount;
    money = sum > kMoneyCap ? kMoneyCap : static_cast<unsigned>(sum);
}

// Returns what is left and not what was taken: from 100, taking 30 gives 70 and taking 150 gives
// 0. A shortfall is not reported, so a caller that needs the full price must compare it with
// GetCurrentMoney first.
unsigned Character::SubtractMoney(unsigned amount)
{
    money = amount >= money ? 0 : money - amount;
    return money;
}

unsigned Character::AddAura(const std::string& recordName, bool permanent, int seconds) const
{
    // Auras attach to the character itself, which a const operation may not
    // change otherwise.
    return auraManager.AddAura(const_cast<Character&>(*this), recordName, permanent, seconds);
}

float Character::GetPathSlowdownLength() const
{
    return gGameEngine != nullptr ? gGameEngine->GetPathSlowdownLength() : 0.0f;
}

float Character::DesignerCalculateOffensiveAbility(float value) const
{
    return combatManager.DesignerCalculateOffensiveAbility(value);
}

float Character::DesignerCalculateDefensiveAbility(float value) const
{
    return combatManager.DesignerCalculateDefensiveAbility(value);
}

// ---- Rag doll ----

void Character::CreatePhysicsObject()
{
    // An object already present is kept even if the physics type has changed since, so it must be
    // removed before a switch to the rag doll can take effect.
    if (GetPhysicsObject() != nullptr)
        return;
    // The constructor sets the kinematic type, so the rag doll is made only after something has
    // changed the type.
    if (GetPhysicsType() == PhysicsTypeRagDoll)
        SetPhysicsObject(new CharacterRagDoll(this));
    else
        Entity::CreatePhysicsObject();
}

bool Character::ShouldDoRagDoll() const
{
    return InRenderPreLoadFrustum() && HasRigidBodyData();
}

} // namespace GAME
