/*
 * Sets up a character whose controller is created in Load but attached later. Load keeps just the
 * controller's id, InitialUpdate turns it into the real controller, and the destructor destroys
 * one that was never handed over. Hits are then passed to that controller if it is a combat one.
 */
#include "Game/Characters/AmbientCharacter.h"

#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/PetSummaryText.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(AmbientCharacter, Character)

namespace {

constexpr const char* kStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
constexpr const char* kEditorController = "Records/Controllers/Editor/EditorController.dbr";
constexpr unsigned kSkillCount = 15;

} // namespace

AmbientCharacter::~AmbientCharacter()
{
    DestroyPendingController();
}

void AmbientCharacter::DestroyPendingController()
{
    // The lookup by id copes with a controller that is already gone, and the id is cleared in
    // either case.
    if (pendingControllerId != 0 && ObjectManager::Get() != nullptr)
        if (Object* controller = ObjectManager::Get()->GetObject(pendingControllerId); controller != nullptr)
            ObjectManager::Get()->DestroyObjectEx(controller, "Project/Game/AmbientCharacter", __LINE__);
    pendingControllerId = 0;
}

void AmbientCharacter::Load(const LoadTable& table)
{
    Character::Load(table);

    // Loading again before InitialUpdate would otherwise leave the earlier controller without an
    // owner.
    DestroyPendingController();
    ObjectManager* objects = ObjectManager::Get();
    Object* controller = nullptr;
    // The client test comes first, so a network client gets the stub even in editor mode. Just the
    // last branch makes this character's skill manager the controlling one.
    if (gEngine != nullptr && gEngine->IsNetworkClient()) {
        controller = objects->CreateObjectFromFile(kStubController);
    } else if (gEngine != nullptr && gEngine->IsEditorMode()) {
        controller = objects->CreateObjectFromFile(kEditorController);
    } else {
        if (std::string(table.GetValue("controllerType", "")) == "Stooge")
            controller = objects->CreateObjectFromClassName("ControllerStooge");
        GetSkillManager().SetAsControllingManager();
    }
    pendingControllerId = controller != nullptr ? controller->GetObjectId() : 0;

    // The skills have to be loaded before FindSkillId can look the first one up among them.
    GetSkillManager().LoadSkills(table, kSkillCount);
    const std::string firstSkill = table.GetValue("skill1", "");
    skillId1 = firstSkill.empty() ? 0 : GetSkillManager().FindSkillId(firstSkill);
}

void AmbientCharacter::InitialUpdate()
{
    Character::InitialUpdate();

    if (pendingControllerId != 0) {
        // A record of another class cannot drive the character.
        if (auto* controller = ObjectManager::Get()->GetObject<Controller>(pendingControllerId); controller != nullptr) {
            SetControllerId(controller->GetObjectId());
            controller->AttachParent(GetObjectId());
            // Clearing the id marks the handover as done; otherwise the destructor would destroy a
            // controller now in use.
            pendingControllerId = 0;
        } else {
            DestroyPendingController();
        }
    }
    // Tested after the base update, so a team already set by then is kept.
    if (!GetOwnTeam().IsInitialized())
        SetTeam(TeamManager::DefaultMonsterTeam());
}

void AmbientCharacter::UnderAttack(unsigned attackerId)
{
    if (GetControllerId() == 0)
        return;
    // The typed lookup gives null for a controller that is not a ControllerCombat, and the hit is
    // then ignored.
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerCombat>(GetControllerId()); controller != nullptr)
        controller->UnderAttack(attackerId);
}

void AmbientCharacter::CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    AppendPetSummaryText(*this, textClass, lines, false);
}

} // namespace GAME
