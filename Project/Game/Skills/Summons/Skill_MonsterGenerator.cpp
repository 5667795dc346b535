/*
 * Keeps two companions beside a living owner and replaces one that is dead or can't be found.
 * Update checks both slots, SendSpawn draws the id, place and record and sends them, and
 * SkillSpawnObject creates the monster. spawnPending is set on sending and cleared on arrival, and
 * Update does nothing while it is set.
 */
#include "Game/Skills/Summons/Skill_MonsterGenerator.h"

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Summons/PetSpawning.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_MonsterGenerator, Skill)

Skill_MonsterGenerator::Skill_MonsterGenerator()
{
    kindLabel = "^bMonster Skill - Generator";
    primary = false;
    secondary = false;
}

void Skill_MonsterGenerator::Update(Character& character, int /*ms*/)
{
    if (!character.IsAlive() || spawnPending || GetManager()->GetSkillServices() == nullptr)
        return;
    // The flag is tested before the loop only, so with both slots empty two spawns go out in one
    // update.
    for (const bool mirrored : {false, true}) {
        uint32_t& companion = mirrored ? secondCompanion : firstCompanion;
        const Character* living = FindObject<Character>(companion);
        if (living != nullptr && living->IsAlive())
            continue;
        companion = 0;
        SendSpawn(character, companion, mirrored);
    }
}

void Skill_MonsterGenerator::SendSpawn(Character& owner, uint32_t& companion, bool mirrored)
{
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr || gGameEngine == nullptr)
        return;
    // The slot takes the id before the monster exists; SkillSpawnObject creates it under that same
    // id, which lets Update find it later.
    companion = objects->CreateObjectID();
    spawnPending = true;
    const WorldCoords& coords = owner.GetCoords();
    // The slots lie at 2 and -2 along the owner's X axis, both 2 along its Z axis.
    const Vec3 side = coords.GetXAxis() * (mirrored ? -2.0f : 2.0f);
    WorldVec3 spot = coords.GetOrigin();
    spot.TranslateToFloor(side + coords.GetZAxis() * 2.0f);
    WorldCoords place = coords;
    place.SetOrigin(spot);
    // Counted from 1, so every draw names one of the records (a draw of 0
    // would name none and waste the spawn).
    const int entries = static_cast<int>(GetSkillProfile()->GetNumberOfSpawnObjects());
    const int index = entries > 0 ? gGameEngine->GetRandomGen().IGenerate(1, entries) : 0;
    // The record's index travels in the target id's place, and SkillSpawnObject reads it back from
    // there.
    GetManager()->GetSkillServices()->SendSpawnObject(this, place, static_cast<uint32_t>(index), {place},
                                                      {companion}, gGameEngine->GetRandomSeed());
}

void Skill_MonsterGenerator::SkillSpawnObject(Character& character, const WorldCoords& /*origin*/, unsigned targetId,
                                              const std::vector<WorldCoords>& places,
                                              const std::vector<uint32_t>& ids, unsigned /*seed*/)
{
    // Cleared even if no monster comes of it; the slot's id then finds nothing and a later Update
    // tries again.
    spawnPending = false;
    PetSpawnOptions options;
    // The companion joins its owner only when that is a player.
    options.joinCaster = DynamicCast<Player>(&character) != nullptr;
    const std::string& record = GetSkillProfile()->GetSpawnObject(targetId);
    for (std::size_t i = 0; i < ids.size() && i < places.size(); ++i) {
        CreateTargetFx(places[i]);
        SpawnSkillPet(*this, character, nullptr, record, places[i], ids[i], options);
    }
}

} // namespace GAME
