/*
 * Watches the character's life each frame and carries out its death when the life runs out. Death
 * drops the gold, changes the life state, runs the die action and then announces the kill, in that
 * order. Show and hide events take a separate path, as a command queued on the character.
 */
#include "Game/Control/ControllerCombat.h"

#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCombat, ControllerCharacter)

void ControllerCombat::Update(int ms)
{
    // The base frame comes first, and the character is looked up only afterwards, so the life
    // tested is the one that frame left behind.
    ControllerCharacter::Update(ms);
    Character* character = GetCharacter();
    if (character == nullptr || !character->IsAlive() || character->IsInvincible())
        return;
    const float life = character->GetCurrentLife();
    character->PlayLowHealthSoundIfNeeded(life);
    if (life <= 0.0f)
        KillMe();
}

void ControllerCombat::HandleEvent(const Name& event)
{
    static const Name show = Name::Create("show");
    static const Name hide = Name::Create("hide");
    // Any other event is ignored; past this point an event that is not "show" must be "hide", so
    // one comparison gives the visibility flag.
    if (!(event == show) && !(event == hide))
        return;
    if (Character* character = GetCharacter(); character != nullptr)
        character->Enqueue(new ShowCharacterConfigCmd(GetParentId(), event == show));
}

void ControllerCombat::KillMe()
{
    Character* character = GetCharacter();
    // The test for being alive, here and in Update, is what keeps a death from running twice; it
    // relies on the dying state set below not counting as alive.
    if (character == nullptr || !character->IsAlive() || DynamicCast<Npc>(character) != nullptr)
        return;
    const uint32_t id = character->GetObjectId();
    RunGoldGenerator(*character);
    character->SetLifeState(Character_LifeStateDying);
    BeginDeath();
    std::vector<uint32_t> ids;
    // Without a death manager the list stays empty and the die action still runs. The ids are
    // allocated before the action is built because it carries them to the other machines.
    if (DeathManager* deaths = character->GetDeathManager(); deaths != nullptr)
        ids = deaths->AllocateObjectIds();
    HandleAction(new DieAction(id, ids));
    GameEvent_CharacterKilled killed;
    killed.objectId = id;
    EventManager::Get()->Send(&killed, kCharacterKilledEventId);
}

void ControllerCombat::RunGoldGenerator(Character& character)
{
    const std::string& record = character.GetGoldGenerator();
    const float chance = character.GetGoldGeneratorChance();
    // Written as a negated comparison so that a NaN chance is refused along with 0 and negative
    // ones.
    if (record.empty() || !(chance > 0.0f) || gGameEngine == nullptr)
        return;
    GoldGenerator gold;
    if (!gold.LoadFromDatabase(record))
        return;
    gold.SetChance(chance);
    gold.SetGeneratorLevel(static_cast<float>(character.GetCharLevel()));
    gold.SetMonsterExperience(static_cast<float>(character.GetExperiencePoints()));
    const Character* attacker = ObjectManager::Get()->GetObject<Character>(character.GetAttackerId());
    // With no attacker to be found, the player level falls back to 0 and the gold is still
    // generated.
    gold.SetPlayerLevel(attacker != nullptr ? static_cast<float>(attacker->GetCharLevel()) : 0.0f);
    std::vector<ItemReplicaInfo> piles;
    gold.RunGenerator(piles);
    const WorldCoords coords = character.GetCoords();
    for (ItemReplicaInfo& pile : piles) {
        pile.objectId = 0;
        gGameEngine->CreateItem(coords, pile);
    }
}

} // namespace GAME
