// The hero in the world: its first and every frame, its music, its fights
// and deaths, and where things it calls up stand.
#include <algorithm>
#include <cmath>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

namespace {

// The tutorial pages the hero's own moments open.
constexpr unsigned kPlayerFrameTutorialWeaponSets = 17;
// Handed to UnlockTutorialPage from CharacterIsDying, for the main player alone.
constexpr unsigned kPlayerFrameTutorialDeath = 23;
// The attack animation whose speed compares bare hands with a weapon.
constexpr auto kPlayerFrameAttackAnimation = static_cast<AnimationSet_Type>(16);
// The light hangs this far above the controlling hero.
constexpr float kPlayerFrameLightHeight = 5.0f;
// Every candidate point gets this same distance, so GetNearSpawnCoords hands FillPointSet a list
// of equal radii.
constexpr float kPlayerFrameSpawnRadius = 2.0f;
// One radius is passed per candidate. The search skips the first point, so at most four of the
// five are tried.
constexpr int kPlayerFrameSpawnCandidates = 5;

// Whether heroes may fight each other: the server asks the game it hosts, anyone else the game it
// joined.
bool PlayerFrameHeroesFight()
{
    // With no engine there is no game to ask, and heroes count as not fighting.
    if (gEngine == nullptr)
        return false;
    // One GameInfo holds both answers. Reading the wrong one would give a client its hosting
    // setting instead of the rule of the game it is in.
    const GameInfo& info = gEngine->GetGameInfo();
    return info.GetIsServer() ? info.GetPvP() : info.GetJoinedGameIsPvP();
}

// The hero's side, rebuilt each frame as parties form and break: a party is a side of its own. A
// hero outside one stands with the player team, which its allies, guards and pets share, unless
// heroes fight each other: then it is a side of its own, a foe of every other hero's.
Team PlayerFrameTeam(const PartyManager& parties, uint32_t heroId)
{
    // The party test comes first, so a party member gets the faction team whatever the answer
    // about heroes fighting. That answer matters just to a hero outside a party.
    if (!parties.IsNotInParty(heroId) || PlayerFrameHeroesFight())
        return TeamManager::BuildTeam(2, parties.GetPlayerFaction(heroId));
    return TeamManager::DefaultPlayerTeam();
}

// Null while the game rules do not exist; both callers test for it before touching the music.
Jukebox* PlayerFrameJukebox()
{
    return gGameEngine != nullptr ? gGameEngine->GetJukebox() : nullptr;
}

} // namespace

// Settles what depends on who controls the hero. The character set-up runs first, then the light
// is either hung on the hero or destroyed.
void Player::InitialUpdate()
{
    Character::InitialUpdate();
    // A hero that is not the controlling one here starts alive, whatever life state it came with.
    if (!IsControllingCharacter())
        SetLifeState(Character_LifeStateAlive);
    // An id of 0 means no light. An id whose object is gone gives null, and then the whole block
    // is skipped.
    if (auto* light = lightId != 0 ? ObjectManager::Get()->GetObject<Entity>(lightId) : nullptr; light != nullptr) {
        if (IsControllingCharacter()) {
            // A light that already has a parent stays where it is, so it is not attached a second
            // time.
            if (light->GetParent() == nullptr)
                Attach(light, Coords::FromOrigin(Vec3(0.0f, kPlayerFrameLightHeight, 0.0f)), "", false, false);
        } else {
            // Only the hero at this machine carries a light.
            if (Entity* parent = light->GetParent(); parent != nullptr)
                parent->Detach(light);
            // The light is detached before it is destroyed, so no parent keeps a child that is
            // gone. Clearing the id afterwards stops later lookups of it.
            ObjectManager::Get()->DestroyObjectEx(light, __FILE__, __LINE__);
            lightId = 0;
        }
    }
    ResetPlayerTexture();
    GetCharacterBio().ClearRestorationHold(*this);
}

// Runs one frame in a fixed order: the character's own update, team, tokens, saves, music, cue
// timers, doll, then the tutorial counters. Tokens come before the save step, so a save made in
// this frame can already hold them.
void Player::UpdateSelf(int elapsedMs)
{
    Character::UpdateSelf(elapsedMs);
    // True just for the hero this machine plays. Other heroes updated here uncover nothing on the
    // map.
    const bool local = gGameEngine != nullptr && gGameEngine->GetPlayerId() == GetObjectId();
    if (local)
        if (World* world = WorldOf(GetRegion()); world != nullptr)
            world->AddFOWVisibility(GetCoords().GetOrigin(), 1);
    // The bar's active delays and its periodic check of what it still holds.
    hotSlotCtrl.Update(elapsedMs);
    // Without the rules' parties the team is left as it is.
    if (const PartyManager* parties = gGameEngine != nullptr ? gGameEngine->GetPartyManager() : nullptr)
        SetTeam(PlayerFrameTeam(*parties, GetObjectId()));
    // Decided afresh each frame: the faster regeneration holds while the hero idles unattacked,
    // and ends on the first frame where either condition fails.
    GetCharacterBio().SetAcceleratedLifeRegen(GetActionState() == Character_ActionStateFidget && !IsUnderAttack());
    // Tokens granted since the last frame are held now; each newly held one
    // is announced once.
    if (!pendingTokens.empty()) {
        // Swapping empties the member before any event goes out. A token granted by an event
        // handler therefore lands in pendingTokens for the next frame, instead of growing the list
        // being walked.
        std::vector<TriggerToken> taken;
        taken.swap(pendingTokens);
        for (TriggerToken& token : taken) {
            if (HasToken(token.GetName().c_str()))
                continue;
            // Stored before it is announced, so a handler of the event finds the token already
            // held. It also lets the HasToken test above drop a second copy of the same token
            // later in this batch.
            triggerTokens.push_back(token);
            GameEvent_GotToken event;
            event.playerId = GetObjectId();
            event.tokenName = token.GetName();
            if (EventManager::HasInstantiated())
                EventManager::Get()->Send(&event, kGotTokenEventId);
        }
        // Asked for whenever tokens were pending, even if all of them turned out to be held
        // already.
        SetSaveWanted();
    }
    // The test is strictly below 0. With 16 ms left and a 16 ms frame the countdown reaches 0 and
    // nothing happens; the following frame makes it negative and wants the save.
    autoSaveCountdownMs -= elapsedMs;
    if (autoSaveCountdownMs < 0)
        saveWanted = true;
    if (saveWanted)
        AutoSave();
    // The flag is cleared before the call, so a request raised while the quest save runs is kept
    // for the next frame.
    if (questSaveWanted) {
        questSaveWanted = false;
        AutoSaveQuest(questSaveArgument);
    }
    // Runs for every hero, but returns at once for one that this machine does not play.
    BossMusicStateUpdate();
    if (IsControllingCharacter()) {
        // Timers may pass below 0; one at exactly 0 stays there.
        for (int* timer : {&lockedCueTimers[0], &lockedCueTimers[1], &lockedCueTimers[2], &lockedCueTimers[3],
                           &skillCueTimer, &cueGapTimer})
            if (*timer != 0)
                *timer -= elapsedMs;
    }
    // The doll stands in a region no world updates.
    if (paperDollRegion != nullptr && paperDoll != nullptr)
        paperDoll->FastUpdate(elapsedMs);
    // The counters belong to the main player; another hero updated here must not overwrite them.
    // The two point counts are refreshed each frame, while hotSlotsCustomized is set here and not
    // taken back when the bar returns to its default.
    if (gGameEngine != nullptr && gGameEngine->GetMainPlayer() == this) {
        GameEngine::TutorialCounters& counters = gGameEngine->GetTutorialCounters();
        counters.regularSkillPoints = static_cast<int>(GetSkillManager().GetNumRegularSkillPoints());
        counters.masteryPoints = static_cast<int>(GetSkillManager().GetNumMasteryPoints());
        if (!hotSlotCtrl.IsInDefaultState())
            counters.hotSlotsCustomized = true;
        if (gEngine != nullptr)
            gEngine->SetRegionOfNote(GetRegion());
    }
    // A radius of 0 turns the sphere off.
    if (debugSphereRadius != 0.0f && GetRegion() != nullptr && DebugRenderManager::HasInstantiated()) {
        const WorldCoords here = GetCoords();
        DebugRenderManager::Get()->RenderSphere(here.GetRegion(),
                                                Sphere(here.GetOrigin().GetRegionPosition(), debugSphereRadius),
                                                Color(1.0f, 0.3f, 0.3f, 1.0f));
    }
}

// ---- Boss music ----

void Player::RegisterMonsterMusic(uint32_t bossId, const std::string& music)
{
    // A boss calls this each frame to keep its music wanted. On the first frame with music A,
    // previousBossMusic differs and the tracked ids are set. The update then moves A into
    // previousBossMusic, so the next call with A returns early and leaves the ids alone.
    currentBossMusic = music;
    if (currentBossMusic == previousBossMusic)
        return;
    if (Jukebox* jukebox = PlayerFrameJukebox(); jukebox != nullptr) {
        jukebox->SetTrackedBoss(bossId);
        jukebox->SetTrackedPlayer(GetObjectId());
    }
}

// Compares the music wanted since the last update with what the jukebox plays, then starts, swaps
// or ends it. currentBossMusic is consumed here, so a name registered once counts for one update.
void Player::BossMusicStateUpdate()
{
    Jukebox* jukebox = PlayerFrameJukebox();
    // A jukebox was found, so gGameEngine is known to be set and is used without its own test.
    // Returning here leaves both music names as they were, since the hand-over at the end is not
    // reached.
    if (jukebox == nullptr || gGameEngine->GetPlayerId() != GetObjectId() || !IsAlive())
        return;
    const AmbianceManager* ambience = gEngine != nullptr ? gEngine->GetAmbianceManager() : nullptr;
    if (ambience != nullptr && ambience->TargetIsInBossMusicZone()) {
        // Inside a zone, music that plays is replaced just when a different name is wanted. With
        // no name wanted it plays on, so a boss falling silent does not end it here.
        if (jukebox->IsPlayingBossMusic() && !currentBossMusic.empty() &&
            currentBossMusic != jukebox->GetCurrentBossMusic()) {
            // The old music has to leave and be deleted before the new one starts in its place.
            jukebox->BossMusicLeaveForSwap();
            jukebox->DeleteBossMusic();
            jukebox->InitiateBossMusic(currentBossMusic);
        }
        // Nothing plays yet, so the ordinary music is faded out before the boss music begins.
        if (!jukebox->IsPlayingBossMusic() && !currentBossMusic.empty()) {
            jukebox->AbsoluteMusicFade();
            jukebox->InitiateBossMusic(currentBossMusic);
        }
    } else if (jukebox->IsPlayingBossMusic()) {
        // Outside a zone, music that plays ends once no boss asks for it. A wanted name is started
        // again, and nothing is begun from silence.
        if (currentBossMusic.empty())
            jukebox->BossMusicLeave();
        else
            jukebox->InitiateBossMusic(currentBossMusic);
    }
    // A boss that wants its music kept asks again before the next frame.
    previousBossMusic = currentBossMusic;
    currentBossMusic.clear();
}

// ---- Weapon sets ----

void Player::SetAlternateConfig(bool value)
{
    // The choice is stored even when no controller is found. The worn equipment and the tutorial
    // page need one.
    alternateConfig = value;
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr)
        return;
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(kPlayerFrameTutorialWeaponSets, true);
    controller->GetEquipmentCtrl().SetAlternateEquipment(value);
}

// ---- Descriptions ----

std::u16string Player::GetMenuDescription() const
{
    LocalizationManager* texts = LocalizationManager::Instance();
    // Each text is copied before the next: the manager reuses its buffer.
    const char16_t* name = texts->Localize("MenuName");
    // Both texts may be null and then count as empty, so the hero's name still appears. Building
    // this string takes the copy of the first text that the next Localize call requires.
    std::u16string description = std::u16string(name != nullptr ? name : u"") + playerName + u"^n";
    const char16_t* level = texts->Localize("MenuLevel", static_cast<int>(GetCharLevel()));
    return description + std::u16string(level != nullptr ? level : u"");
}

// ---- Fighting ----

float Player::GetUnarmedAnimSpeed() const
{
    // Hand state 0 is the bare-handed set, which CalculateAttackSpeed also compares against. The
    // fallback of 1.0 keeps its ratio defined when that set is absent.
    const AnimationSet* unarmed = GetAnimationSet(static_cast<EquipManager_HandState>(0));
    return unarmed != nullptr ? unarmed->GetAnimSpeed(kPlayerFrameAttackAnimation) : 1.0f;
}

// Gives the attack speed as a percentage of the base attribute. Bare-handed, a speed of 3.0 on a
// base of 2.0 gives 150. With a weapon, the result is also scaled by the bare-handed animation
// speed over the weapon's: 1.0 over 0.8 is 1.25, so the same hero shows 187.5.
float Player::CalculateAttackSpeed()
{
    const float base = GetCharacterBio().GetBaseCharAttribute(static_cast<CharAttributeType>(12));
    // A base of 0 would be divided by below.
    if (base == 0.0f)
        return 0.0f;
    const float speed = GetAttackSpeed();
    const AnimationSet* current = GetAnimationSet();
    // Armed means that the animation set in use is not the bare-handed one. The test compares
    // pointers, so worn items are not looked at.
    const bool armed = current != nullptr && current != GetAnimationSet(static_cast<EquipManager_HandState>(0));
    if (!armed)
        return speed / base * 100.0f;
    const float weaponSpeed = current->GetAnimSpeed(kPlayerFrameAttackAnimation);
    // A weapon set without a speed for this animation leaves the figure unscaled instead of
    // dividing by 0.
    const float ratio = weaponSpeed != 0.0f ? GetUnarmedAnimSpeed() / weaponSpeed : 1.0f;
    return ratio * (speed / base) * 100.0f;
}

namespace {

// Expects an accumulator that has been through ProcessDamage, as both uses below have.
float PlayerFrameTotal(const CombatAttributeAccumulator& accumulator)
{
    // Both contributions of every attribute add into one figure.
    float total = 0.0f;
    accumulator.GetTotalDamage(total, total);
    return total;
}

} // namespace

// Works out each hand that counts and averages when two weapons are held. Right 30 and left 21
// give 25.5, shown as 25. With one weapon that hand's figures stand alone; with empty hands the
// right one is worked out as a bare hand.
void Player::CalculateUIDamageValues(uint32_t& damage, uint32_t& bonus)
{
    const Weapon* right = nullptr;
    const Weapon* left = nullptr;
    bool rightItem = false;
    bool leftItem = false;
    bool leftShield = false;
    for (const EquipManagerContainer& worn : GetAttachedItems()) {
        const auto* weapon = ObjectManager::Get()->GetObject<Weapon>(worn.itemId);
        if (worn.location == EquipLocations_RightHand) {
            rightItem = true;
            right = weapon;
        } else if (worn.location == EquipLocations_LeftHand) {
            leftItem = true;
            left = weapon;
            leftShield = weapon != nullptr && weapon->GetWeaponType() == Weapon_TypeShield;
        }
    }
    // A shield deals no weapon damage here, so the left hand drops out and nothing is averaged.
    // leftShield stays set for the rightCounts test.
    if (leftShield)
        left = nullptr;
    // One hand: the item's own damage, then what the skills add to it.
    auto hand = [this](const Weapon* weapon, float& handDamage, float& handBonus) {
        // The two accumulators are processed separately, and the bonus is the difference of their
        // totals, floored at 0. Totals of 30 and 42 give a bonus of 12; 30 and 25 give 0.
        CombatAttributeAccumulator own;
        CombatAttributeAccumulator withSkills;
        if (weapon != nullptr) {
            weapon->GetOffensiveDamageAttributes(own);
            weapon->GetOffensiveModifierAttributes(own);
        } else {
            GetCombatManager().GetHandHitDamage(own);
        }
        own.ProcessDamage(*this, 0.0f, 0.0f, 0.0f, 0.0f);
        handDamage = PlayerFrameTotal(own);
        GetSkillManager().CollectAvailableOffensiveDamageAttributes(weapon != nullptr ? weapon->GetObjectId() : 0,
                                                                   withSkills);
        GetSkillManager().CollectAvailableOffensiveModifierAttributes(withSkills);
        withSkills.ProcessDamage(*this, 0.0f, 0.0f, 0.0f, 0.0f);
        handBonus = std::max(PlayerFrameTotal(withSkills) - handDamage, 0.0f);
    };
    float leftDamage = 0.0f;
    float leftBonus = 0.0f;
    if (left != nullptr)
        hand(left, leftDamage, leftBonus);
    float rightDamage = 0.0f;
    float rightBonus = 0.0f;
    // The right hand counts when it holds something, when the left is empty, or when the left
    // holds a shield. With a shield alone the hero therefore shows bare-hand damage, and a lone
    // left weapon is not halved by an empty right hand.
    const bool rightCounts = rightItem || !leftItem || leftShield;
    if (rightCounts)
        hand(right, rightDamage, rightBonus);
    float first = rightDamage;
    float second = rightBonus;
    if (left != nullptr && rightCounts) {
        first = (rightDamage + leftDamage) / 2.0f;
        second = (rightBonus + leftBonus) / 2.0f;
    } else if (left != nullptr) {
        first = leftDamage;
        second = leftBonus;
    }
    // Negative totals become 0 before the cast, as converting a negative float to an unsigned type
    // is undefined. Fractions are cut off.
    damage = static_cast<uint32_t>(std::max(first, 0.0f));
    bonus = static_cast<uint32_t>(std::max(second, 0.0f));
}

// Enters a kill in the play statistics, with the experience the victim is worth to this hero and
// the hits it took. An id that is not a living object of type Character is ignored.
void Player::ContactWithObject(uint32_t victimId)
{
    auto* victim = ObjectManager::Get()->GetObject<Character>(victimId);
    if (victim == nullptr)
        return;
    GetPlayStats().IncrementKills(victim->GetExperienceReward(GetObjectId()),
                                  static_cast<uint32_t>(victim->GetPlayStats().GetHitsReceived()));
}

void Player::CharacterIsDying()
{
    Character::CharacterIsDying();
    if (gGameEngine == nullptr)
        return;
    // The rules set the price from the hero and its attacker. A price of 0 skips the experience
    // level, the rules and the statistics alike.
    const unsigned penalty = gGameEngine->GetPlayerDeathExperiencePenalty(this, GetAttackerId());
    if (penalty != 0) {
        const unsigned lost = GetLevelControl().LoseExperience(penalty);
        gGameEngine->RegisterExperienceLoss(GetObjectId(), static_cast<int>(lost));
        GetPlayStats().LoseExperience(static_cast<int>(penalty));
    }
    if (gGameEngine->GetMainPlayer() == this) {
        gGameEngine->UnlockTutorialPage(kPlayerFrameTutorialDeath, true);
        ++gGameEngine->GetTutorialCounters().deaths;
    }
}

// This and the five methods after it follow one pattern: each adds one kind of attribute from the
// shared player pak, picked by the balance difficulty, to the caller's accumulator. Without the
// game rules they add nothing.
void Player::ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerAttributePak().GetCharAttributes(accumulator, gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerAttributePak().GetSkillAttributes(accumulator, gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerAttributePak().GetDefenseAttributes(accumulator, gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerAttributePak().GetOffensiveDamageAttributes(accumulator,
                                                                          gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerAttributePak().GetOffensiveModifierAttributes(accumulator,
                                                                            gGameEngine->GetBalanceDifficulty());
}

void Player::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) const
{
    if (gGameEngine != nullptr)
        gGameEngine->GetPlayerAttributePak().GetRetaliationAttributes(accumulator,
                                                                      gGameEngine->GetBalanceDifficulty());
}

// ---- Where things stand ----

bool Player::CanMoveTo(const WorldVec3& point, float tolerance) const
{
    // Measured from the hero's path position. With no movement manager no point counts as
    // reachable.
    CharacterMovementManager* movement = GetMovementManager();
    return movement != nullptr && movement->CanMoveTo(GetPathPosition(), point, tolerance, maxMoveToRatio);
}

// Finds a place beside the hero for something it calls up: the first candidate the hero could walk
// to. Without a path finder, a filled point set or a reachable point, the answer is the hero's own
// place.
WorldCoords Player::GetNearSpawnCoords() const
{
    const WorldCoords own = GetCoords();
    PathFinder* paths = Singleton<PathFinder>::HasInstantiated() ? PathFinder::Get() : nullptr;
    if (paths == nullptr)
        return own;
    const std::vector<float> radii(kPlayerFrameSpawnCandidates, kPlayerFrameSpawnRadius);
    std::vector<WorldVec3> points;
    // The set is centred on the hero's origin, with one radius per wanted point.
    if (!paths->FillPointSet(own.GetOrigin(), radii, points, true))
        return own;
    // The first point is the hero's own room.
    for (std::size_t i = 1; i < points.size() && i < static_cast<std::size_t>(kPlayerFrameSpawnCandidates); ++i)
        if (CanMoveTo(points[i], 0.5f))
            return WorldCoords(points[i], Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    return own;
}

void Player::JumpToNextSpawnPoint()
{
    // The index moves on even when the hero's region has no world, in which case no teleport
    // follows.
    ++spawnPointIndex;
    if (World* world = WorldOf(GetRegion()); world != nullptr)
        TeleportToLocation(world->GetPlayerSpawnPoint(spawnPointIndex));
}

} // namespace GAME
