/*
 * Places a marker that is hidden outside the editor and adds its localized description, position
 * and direction to the detail map. Load must run before InitialUpdate, which uses the loaded
 * radius as the editor scale.
 */
#include "Game/Characters/AreaOfInterest.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/MinimapGameNugget.h"

namespace GAME {

GAME_REGISTER_CLASS(AreaOfInterest, Actor)

namespace {

constexpr int kAreaNuggetKind = 6;

// Without an engine this is false, so the marker is hidden.
bool EditorMode() { return gEngine != nullptr && gEngine->IsEditorMode(); }

} // namespace

AreaOfInterest::AreaOfInterest()
{
    if (!EditorMode())
        SetVisibility(false);
}

void AreaOfInterest::Load(const LoadTable& table)
{
    Actor::Load(table);
    radius = table.GetFloat("radius", 1.0f);
    description = table.GetValue("AreaDescription", "");
    SetTintColor(Color(1.0f, 0.25f, 0.5f, 1.0f));
}

void AreaOfInterest::InitialUpdate()
{
    Actor::InitialUpdate();
    if (EditorMode())
        SetScale(radius);
}

void AreaOfInterest::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    MinimapGameNugget nugget;
    nugget.kind = kAreaNuggetKind;
    // Without a localization manager or a localized text the nugget is still added, with its text
    // left unset.
    if (LocalizationManager* localization = LocalizationManager::Instance()) {
        if (const char16_t* text = localization->Localize("SimpleStringFormat", description))
            nugget.text = text;
    }
    const WorldCoords coords = GetCoords();
    nugget.position = coords.GetOrigin();
    nugget.direction = coords.GetZAxis();
    nuggets.push_back(nugget);
}

} // namespace GAME
