/*
 * Implements a boss fight spread over several monsters: two forms of Riroda and the god statues he
 * strikes. A small god index ties them together, selecting the record keys at load, the skills in
 * ControllerRiroda and the effect pack on his body. A blow from Riroda on a statue runs through
 * UnderAttack to his controller and his pack; a statue's death goes through CharacterIsDying and
 * ReportStatueDestroyed to his controller. Both forms spawn their death effects from ImDying, and
 * the second form also unlocks the portal and installs the end-game activity.
 */
#include "Game/Creatures/Riroda.h"

#include <algorithm>
#include <cctype>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Control/Bosses/ControllerRiroda.h"
#include "Game/Control/Bosses/EndGameActivity.h"
#include "Game/Control/Monster/MonsterState.h"
#include "Game/Creatures/BeamQueries.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Rules/Team.h"

namespace GAME {

GAME_REGISTER_CLASS(Riroda, Monster)
GAME_REGISTER_CLASS(Riroda2, Monster)
GAME_REGISTER_CLASS(RirodaStatue, Monster)

namespace {

// The position here is the god index, and the names double as record key prefixes.
// kRirodaTransferKeys must keep the same order, and both need kNumSkillEffects entries, since the
// loops run to that count.
constexpr const char* kRirodaGodNames[] = {"zeus", "demeter", "hades", "apollo"};
constexpr const char* kRirodaTransferKeys[] = {"ZeusTransferSkillName", "DemeterTransferSkillName",
                                               "HadesTransferSkillName", "ApolloTransferSkillName"};

// Record paths compared as the record database does: case and slashes aside.
bool RirodaSamePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// "SpecialAttack" + n for the god's n-th entry: nothing for the first.
std::string RirodaSpecialAttackKey(int god, int slot, const char* field)
{
    // God 1 with slot 2 and field "Chance" gives "demeterSpecialAttack3Chance"; slot 0 gives
    // "demeterSpecialAttackChance".
    std::string key = kRirodaGodNames[god];
    key += "SpecialAttack";
    if (slot > 0)
        key += std::to_string(slot + 1);
    return key + field;
}

} // namespace

int RirodaGodIndex(const std::string& name)
{
    // The match is exact, case included, so "Zeus" falls through to 0 just as an unknown name
    // does.
    for (int god = 0; god < Riroda::kNumSkillEffects; ++god)
        if (name == kRirodaGodNames[god])
            return god;
    return 0;
}

const char* RirodaGodName(int god)
{
    return god >= 0 && god < Riroda::kNumSkillEffects ? kRirodaGodNames[god] : "";
}

// ---- Death effects ----

void RirodaDeathEffects::Load(const LoadTable& table)
{
    deathVortex = table.GetValue("deathVortex", "");
    wisps = table.GetValue("wisps", "");
    godRays = table.GetValue("godRays", "");
}

void RirodaDeathEffects::Spawn(const Character& riroda) const
{
    World* world = World::GetCurrent();
    if (world == nullptr || ObjectManager::Get() == nullptr)
        return;
    WorldCoords at = riroda.GetCoords();
    // Keeps his position but drops his rotation, so the effects don't turn with his facing.
    at.ClearRotation();
    for (const std::string* record : {&deathVortex, &wisps, &godRays}) {
        if (record->empty())
            continue;
        if (Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(*record); effect != nullptr)
            world->AddEntity(effect, at, false);
    }
}

// ---- Riroda ----

void Riroda::Load(const LoadTable& table)
{
    Monster::Load(table);
    deathEffects.Load(table);
    // Without a ControllerRiroda the skill keys are passed over, but the god effect packs below
    // still load.
    if (ControllerRiroda* controller = GetRirodaController(); controller != nullptr) {
        for (int god = 0; god < kNumSkillEffects; ++god) {
            for (int slot = 0; slot < ControllerRiroda::kSpecialAttackCount; ++slot) {
                const std::string name = table.GetValue(RirodaSpecialAttackKey(god, slot, "SkillName"), "");
                const uint32_t skill = name.empty() ? 0 : FindSkillId(name);
                // An empty name, or one that gives no skill id, leaves this slot of the controller
                // untouched.
                if (skill == 0)
                    continue;
                const auto ms = [&](const char* field) {
                    // The record holds seconds and the controller takes milliseconds: 2.5 becomes
                    // 2500, with any fraction of a millisecond cut off.
                    return static_cast<int>(table.GetFloat(RirodaSpecialAttackKey(god, slot, field), 0.0f) * 1000.0f);
                };
                controller->SetGodSpecialAttack(
                    god, slot, skill, ms("Timeout"), ms("Delay"),
                    static_cast<int>(table.GetFloat(RirodaSpecialAttackKey(god, slot, "Chance"), 0.0f)),
                    SkillUseRangeFromText(table.GetValue(RirodaSpecialAttackKey(god, slot, "Range"), "")));
            }
            const std::string transfer = table.GetValue(kRirodaTransferKeys[god], "");
            if (const uint32_t skill = transfer.empty() ? 0 : FindSkillId(transfer); skill != 0)
                controller->SetTransferSkill(god, skill);
        }
    }
    for (int god = 0; god < kNumSkillEffects; ++god)
        godEffects[static_cast<std::size_t>(god)].LoadFromDatabase(
            table.GetValue(std::string(kRirodaGodNames[god]) + "SkillEffect", ""));
    ParentPacks();
}

bool Riroda::PreLoad(int priority, bool force)
{
    for (CharFxPak& pack : godEffects)
        pack.PreLoad();
    return Monster::PreLoad(priority, force);
}

void Riroda::InitialUpdate()
{
    Monster::InitialUpdate();
    ParentPacks();
    for (CharFxPak& pack : godEffects)
        pack.InitializeFxPak();
}

void Riroda::ParentPacks()
{
    // Called at load, in InitialUpdate and before packs are switched on or off, so they carry the
    // object id he has at that moment.
    for (CharFxPak& pack : godEffects)
        pack.SetParent(GetObjectId());
}

void Riroda::ImDying()
{
    Monster::ImDying();
    deathEffects.Spawn(*this);
}

ControllerRiroda* Riroda::GetRirodaController() const
{
    if (ObjectManager::Get() == nullptr)
        return nullptr;
    // While loading, the controller is made but not yet the driving one.
    const uint32_t id = GetControllerId() != 0 ? GetControllerId() : GetControllerIdOfType(ControllerTypeBase);
    return ObjectManager::Get()->GetObject<ControllerRiroda>(id);
}

void Riroda::StartGodEffect(int god)
{
    if (god < 0 || god >= kNumSkillEffects)
        return;
    ParentPacks();
    godEffects[static_cast<std::size_t>(god)].Enable(true);
}

void Riroda::DisableSkillEffects()
{
    ParentPacks();
    for (CharFxPak& pack : godEffects)
        pack.Enable(false);
}

bool Riroda::IsSkillEffectOn(int god) const
{
    return god >= 0 && god < kNumSkillEffects && godEffects[static_cast<std::size_t>(god)].IsStarted();
}

void Riroda::ReportStatueDestroyed(int god)
{
    if (ControllerRiroda* controller = GetRirodaController(); controller != nullptr)
        controller->StatueDestroyed(god);
}

// ---- Riroda2 ----

void Riroda2::Load(const LoadTable& table)
{
    Monster::Load(table);
    deathEffects.Load(table);
}

void Riroda2::ImDying()
{
    Monster::ImDying();
    deathEffects.Spawn(*this);
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    for (Object* object : objects) {
        auto* portal = DynamicCast<FixedItemTeleport>(object);
        // Only the first portal made from kPortalRecord is unlocked; the scan covers the whole
        // object list because no id of it is held here.
        if (portal != nullptr && RirodaSamePath(portal->GetObjectName(), kPortalRecord)) {
            portal->SetLock(false);
            break;
        }
    }
    // Runs whether or not a portal was found.
    ActivityManager::Get().InstallActivity(new EndGameActivity());
}

// ---- RirodaStatue ----

RirodaStatue::~RirodaStatue()
{
    if (burstSound == 0 || ObjectManager::Get() == nullptr)
        return;
    // The sound is held by id and looked up again, so one that is already gone is skipped.
    if (SoundPak* sound = FindObject<SoundPak>(burstSound); sound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
}

void RirodaStatue::Load(const LoadTable& table)
{
    Monster::Load(table);
    god = RirodaGodIndex(table.GetValue("skillGodName", ""));
    frameBurst.LoadFromDatabase(table.GetValue("frameBurstEffect", ""));
    frameBurst.SetParent(GetObjectId());
    const std::string sound = table.GetValue("burstSound", "");
    // A repeated Load keeps the sound already made; a second one would overwrite the id and leave
    // the first with nobody here to destroy it.
    if (!sound.empty() && burstSound == 0)
        if (SoundPak* made = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound); made != nullptr)
            burstSound = made->GetObjectId();
}

bool RirodaStatue::PreLoad(int priority, bool force)
{
    frameBurst.PreLoad();
    return Monster::PreLoad(priority, force);
}

void RirodaStatue::InitialUpdate()
{
    Monster::InitialUpdate();
    frameBurst.SetParent(GetObjectId());
    frameBurst.InitializeFxPak();
    // Set here, not through a command: every machine places the statues alike.
    Monster::SetTeam(Team(1, 0));
}

void RirodaStatue::UnderAttack(unsigned attackerId)
{
    Monster::UnderAttack(attackerId);
    auto* riroda = ObjectManager::Get()->GetObject<Riroda>(attackerId);
    auto* controller =
        riroda != nullptr ? ObjectManager::Get()->GetObject<ControllerRiroda>(riroda->GetControllerId()) : nullptr;
    // Attackers that aren't a Riroda with a ControllerRiroda end here: they get no skills, flash
    // or sound, only the base class's handling.
    if (controller == nullptr)
        return;
    controller->TakeGodSkills(god);
    riroda->StartGodEffect(god);
    // Switched off first so that a blow landing while the burst still runs starts it afresh.
    frameBurst.Enable(false);
    frameBurst.Enable(true);
    if (SoundPak* sound = burstSound != 0 ? FindObject<SoundPak>(burstSound) : nullptr; sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void RirodaStatue::CharacterIsDying()
{
    Monster::CharacterIsDying();
    // The statue keeps no link to Riroda, so it searches around itself when it dies. The first one
    // found gets the report; with none inside kStatueRadius, no controller is told.
    const std::vector<Riroda*> near = BeamEntitiesInSphere<Riroda>(GetPathPosition(), ControllerRiroda::kStatueRadius);
    if (!near.empty())
        near.front()->ReportStatueDestroyed(god);
}

} // namespace GAME
