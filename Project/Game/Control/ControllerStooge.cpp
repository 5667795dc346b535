/*
 * Reacts to three events in a character's life without choosing any states: it queues a spawn
 * animation at the start, a self-aimed attack action on a hit, and creates loot at death. Actions
 * go through HandleAction, while the loot comes from the character's own record and the game
 * engine's random generator. The overrides of InitialUpdate and CharacterIsDead run the base class
 * first.
 */
#include "Game/Control/ControllerStooge.h"

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerStooge, ControllerCombat)

void ControllerStooge::InitialUpdate()
{
    ControllerCombat::InitialUpdate();
    const Character* character = GetCharacter();
    const AnimationSet* set = character != nullptr ? character->GetAnimationSet() : nullptr;
    // Checked beforehand because not every animation set has a spawn animation; without one, no
    // action is issued.
    if (set != nullptr && set->DoesAnimationExist(AnimationSet_TypeSpawn))
        HandleAction(new PlayAnimationAction(character->GetObjectId(), AnimationSet_TypeSpawn, Name(), 1.0f, false, 0));
}

void ControllerStooge::UnderAttack(uint32_t /*attackerId*/)
{
    AmbientCharacter* character = DynamicCast<AmbientCharacter>(GetCharacter());
    if (character == nullptr)
        return;
    const uint32_t self = character->GetObjectId();
    const uint32_t reference = character->GetSkillManager().GetSkillReferenceNumber(character->GetSkillId1());
    const uint16_t seed = gGameEngine != nullptr ? gGameEngine->GetRandomSeed() : 0;
    // The character is both the actor and the target, so the skill needs no enemy in reach.
    HandleAction(new AttackAction(self, self, character->GetCoords().GetOrigin(), reference, seed,
                                  TargetLeadingData()));
}

void ControllerStooge::CharacterIsDead()
{
    ControllerCombat::CharacterIsDead();
    if (const Character* character = GetCharacter(); character != nullptr)
        CreateDropMiscItems(*character);
}

void ControllerStooge::CreateDropMiscItems(const Character& character)
{
    if (gGameEngine == nullptr)
        return;
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(character.GetObjectName());
    if (table == nullptr)
        return;
    PlayerInfo info;
    gGameEngine->GetPlayerInfo(info);
    const unsigned difficulty = gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
    static constexpr const char* kChanceKeys[] = {"chanceToEquipMisc1", "chanceToEquipMisc2", "chanceToEquipMisc3"};
    static constexpr LootLoader::Location kLocations[] = {LootLoader::Misc1, LootLoader::Misc2, LootLoader::Misc3};
    RandomUniform& random = gGameEngine->GetRandomGen();
    LootLoader loader;
    loader.SetLevel(character.GetCharLevel(), info.averagePlayerLevel);
    for (size_t n = 0; n < 3; ++n) {
        const float chance = table->GetFloat(kChanceKeys[n], 0.0f);
        // The chance is a percentage. The roll starts at 0.1, so a chance of 0 never passes and
        // 100 always does; with 25, a roll of 24 goes on and 26 skips the slot.
        if (random.FGenerate(0.1f, 100.0f) > chance)
            continue;
        loader.Load(*table, kLocations[n], LootLoader::kMaxEntries, difficulty);
        // Declared inside the loop, so no prefix or suffix carries over from the previous slot.
        ItemReplicaInfo item;
        loader.GetLootName(item.baseName, item.prefixName, item.suffixName, random);
        // A table may yield no item even after the roll succeeded; nothing is created then.
        if (item.baseName.empty())
            continue;
        item.seed = gGameEngine->GetRandomSeed();
        gGameEngine->CreateItem(character.GetCoords(), item);
    }
}

} // namespace GAME
