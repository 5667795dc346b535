/*
 * Creates a dressed character figure in a region, turns it on the spot and fades it in. SetPlayer
 * makes the object hidden and sets a pending flag; the next Update sees the flag and has
 * StartEffect reveal the figure. The steps share the figure's object id, with 0 meaning none, so
 * Rotate and StartEffect do nothing when the lookup fails. SetPlayer and the destructor both go
 * through Clear, which keeps one instance to a single figure.
 */
#include "Main/Menus/MenuPaperDoll.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Inventory/InventoryReplica.h"
#include "Game/Items/Player.h"

namespace GAME {

namespace {

World* MenuPaperDollWorld(Region* region)
{
    if (region != nullptr && region->GetWorld() != nullptr)
        return region->GetWorld();
    return gEngine != nullptr ? gEngine->GetWorld() : nullptr;
}

void MenuPaperDollUnDissolve(Actor& actor)
{
    if (GraphicsMeshInstance* mesh = actor.GetMeshInstance())
        mesh->BeginUnDissolve(255, 255, 0, 0.75f, MenuPaperDoll::kEffectTexture);
}

} // namespace

MenuPaperDoll::MenuPaperDoll(Region* region, const Vec3& offset, float scale, bool castsShadows)
    : region(region), offset(offset), scale(scale), castsShadows(castsShadows)
{
}

MenuPaperDoll::~MenuPaperDoll()
{
    Clear();
}

void MenuPaperDoll::SetPlayer(const std::vector<GameInfoAttachedInventoryItem>& items, bool isMale,
                              const std::string& tunicTexture)
{
    // Comes before the checks below, so a call that fails to build a new figure still removes the
    // old one.
    Clear();
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr || region == nullptr)
        return;
    Player* figure = objects->CreateObjectFromFile<Player>(isMale ? kMaleRecord : kFemaleRecord);
    if (figure == nullptr)
        return;
    figure->SetPlayerTexture(tunicTexture);
    figure->SetIsControllingCharacter(true);

    // Each replica gets only the item's record name and its attach location; object id 0 ties it
    // to no existing item object.
    std::vector<InventoryReplica> worn;
    worn.reserve(items.size());
    for (const GameInfoAttachedInventoryItem& item : items) {
        InventoryReplica entry;
        entry.info.objectId = 0;
        entry.info.baseName = item.baseRecordName;
        entry.location = static_cast<EquipLocations>(item.attachLocation);
        worn.push_back(entry);
    }
    figure->SetInventoryReplica(worn);

    // Stored before the placement code below, because GetPlayer finds the figure through this id.
    figureId = figure->GetObjectId();
    figure->SetVisibility(false);
    figure->RemoveLight();
    figure->SetScale(scale);
    figure->SetCastsShadows(castsShadows);
    region->AddEntity(figure, WorldCoords(region, Coords::FromOrigin(offset)), false);
    figure->Update(1);
    effectPending = true;

    // Standing at the offset, facing the region's own direction.
    if (Player* placed = GetPlayer())
        if (World* world = MenuPaperDollWorld(region)) {
            // Only the origin is read back, so the figure keeps the position it has after being
            // added while its rotation is replaced.
            const Vec3 at = placed->GetCoords().GetRegionCoords().origin;
            world->SetCoords(placed, WorldCoords(region, Coords::FromOrigin(at)));
        }
}

void MenuPaperDoll::Clear()
{
    ObjectManager* objects = ObjectManager::Get();
    Entity* figure = objects != nullptr && figureId != 0 ? objects->GetObject<Entity>(figureId) : nullptr;
    if (figure != nullptr && region != nullptr) {
        // A figure that has moved to another region is not removed from this one, but it is
        // destroyed either way.
        if (figure->GetRegion() == region)
            region->RemoveEntity(figure);
        objects->DestroyObjectEx(figure, __FILE__, __LINE__);
    }
    figureId = 0;
    effectPending = false;
}

void MenuPaperDoll::Rotate(float angle)
{
    Player* figure = GetPlayer();
    World* world = MenuPaperDollWorld(region);
    if (figure == nullptr || region == nullptr || world == nullptr)
        return;
    // About the vertical axis through the offset, in the region's frame.
    Coords coords = figure->GetCoords().GetRegionCoords();
    // Moving the offset to zero makes the turn happen in place: a figure at offset (5, 0, 0) goes
    // to (0, 0, 0), is unmoved by the rotation, and returns to (5, 0, 0).
    coords.origin -= offset;
    Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), angle) * coords;
    turned.origin += offset;
    world->SetCoords(figure, WorldCoords(region, turned));
}

void MenuPaperDoll::Update()
{
    if (!effectPending)
        return;
    StartEffect();
    effectPending = false;
}

void MenuPaperDoll::StartEffect()
{
    ObjectManager* objects = ObjectManager::Get();
    Actor* figure = objects != nullptr && figureId != 0 ? objects->GetObject<Actor>(figureId) : nullptr;
    if (figure == nullptr)
        return;
    figure->SetVisibility(true);
    // Attached pieces are separate actors, so each visible one needs its own fade; hidden ones are
    // left alone.
    for (int i = 0; i < figure->GetNumAttachedEntities(); ++i) {
        auto* worn = DynamicCast<Actor>(figure->GetAttachedEntity(i));
        if (worn != nullptr && worn->GetVisibility() != VisibilityHidden)
            MenuPaperDollUnDissolve(*worn);
    }
    MenuPaperDollUnDissolve(*figure);
}

Player* MenuPaperDoll::GetPlayer() const
{
    ObjectManager* objects = ObjectManager::Get();
    return objects != nullptr && figureId != 0 ? objects->GetObject<Player>(figureId) : nullptr;
}

} // namespace GAME
