/*
 * Gives item kinds their common behaviour: filling fields from a record, taking on an identity,
 * testing and wording the level requirement, sounds, sparkles, dissolving, saving and replication.
 * Load comes first and reads what all items of one record share. What sets one item apart lives in
 * its replica info, and CreateItem, RandomizeItem, RestoreState and ApplyReplicationData each hand
 * that to SetItemReplicaInfo and then call InitializeItem, in that order. Once the item is in the
 * world, UpdateSelf drives the sparkle countdown and the delayed destruction that Dissolve asks
 * for. Engine, object manager and game engine are looked up through globals at each use, and most
 * paths do without them when they are null.
 */
#include "Game/Items/Item.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/RecordValuesCache.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Attributes/Character/CharAttribute.h"
#include "Game/Characters/Character.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Rules/GameEngine.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameText.h"
#include "Game/Rules/RecordValues.h"

namespace GAME {

GAME_REGISTER_CLASS(Item, Actor)

CursorHandler* Item::CreatePrimaryCursorHandler(Character* /*character*/)
{
    return new CursorHandlerItemMove();
}

CursorHandler* Item::CreateSecondaryCursorHandler(Character* /*character*/)
{
    return nullptr;
}

namespace {

// Round half up by adding 0.5 and truncating, as every requirement does.
float RoundedNeed(float need, float reductionPercent)
{
    // With a 10 % reduction, need 32 gives 28.8 + 0.5 = 29.3, so 29, and need 33 gives 29.7 + 0.5
    // = 30.2, so 30. A reduction above 100 % gives a result of zero or below;
    // GenerateRequirementText clamps that before showing it.
    return std::trunc(need - need * reductionPercent * 0.01f + 0.5f);
}

float LevelReduction(const Character* character)
{
    return character != nullptr ? character->GetTotalCharAttribute(CharAttributeType_LevelReqReduction) : 0.0f;
}

float CharacterLevel(const Character* character)
{
    return character != nullptr ? static_cast<float>(character->GetCharLevel()) : 0.0f;
}

GraphicsEngine* ItemGraphics()
{
    // Null without an engine, so each caller tests the result before using it.
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

void ItemPicture::SetName(const std::string& value)
{
    // The same name again keeps the loaded texture instead of unloading and reloading it. After a
    // real change, a pointer given out by Get earlier must no longer be used, since its load has
    // been released.
    if (value == name)
        return;
    Release();
    name = value;
}

GraphicsTexture* ItemPicture::Get() const
{
    if (texture == nullptr && !name.empty())
        if (GraphicsEngine* graphics = ItemGraphics(); graphics != nullptr)
            texture = graphics->LoadTexture(name);
    if (!HoldsPicture(texture))
        return nullptr;
    // Holders read its size and draw it; neither changes it.
    return const_cast<GraphicsTexture*>(texture);
}

bool ItemPicture::HoldsPicture(const GraphicsTexture* texture)
{
    float width = 0.0f;
    float height = 0.0f;
    return HoldsPicture(texture, width, height);
}

bool ItemPicture::HoldsPicture(const GraphicsTexture* texture, float& width, float& height)
{
    // The size first: asking for it loads the file. Both sides come from one look at the
    // frame, as every item placed in a sack asks.
    if (texture == nullptr)
        return false;
    const Rect size = texture->GetRect();
    // Written as a negated comparison so that a NaN side is refused along with zero and negative
    // ones. Up to here width and height are untouched.
    if (!(size.width > 0.0f) || !(size.height > 0.0f))
        return false;
    width = size.width;
    height = size.height;
    const GraphicsEngine* graphics = ItemGraphics();
    const RenderTexture* frame = texture->GetTexture();
    return graphics == nullptr || (frame != graphics->GetDefaultTexture() && frame != graphics->GetEmptyTexture());
}

void ItemPicture::Release()
{
    if (GraphicsEngine* graphics = ItemGraphics(); graphics != nullptr && texture != nullptr)
        graphics->UnloadTexture(texture);
    // Forgotten even when there was no engine to unload it through, so the next Get starts with a
    // fresh load.
    texture = nullptr;
}

Item::Item()
{
    // The countdown member starts at 0; without a first draw here, an item above the common
    // classification would sparkle on its first update in the world.
    PickSparkleTime();
}

Item::~Item()
{
    if (GraphicsEngine* graphics = ItemGraphics(); graphics != nullptr && idleAnimation != nullptr)
        graphics->UnloadAnimation(idleAnimation);
}

bool Item::PreLoad(int elapsedMs, bool force)
{
    const bool preloaded = Actor::PreLoad(elapsedMs, force);
    dropSound.PreLoad();
    dropSound3D.PreLoad();
    dropSoundWater.PreLoad();
    // The animation has to be requested before the test below, or there would be nothing to put in
    // the queue.
    LoadIdleAnimation();
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    if (idleAnimation != nullptr && loader != nullptr)
        loader->EnqueueResource(idleAnimation, ResourcePriority::Normal, true, false);
    // The answer is the actor's alone: true does not say that the sounds or the idle animation are
    // ready.
    return preloaded;
}

void Item::LoadIdleAnimation()
{
    // PreLoad and InitialUpdate both come here, and this test keeps it to one load for the one
    // unload in the destructor. A name set after the animation has loaded therefore has no effect.
    if (idleAnimation != nullptr || idleAnimationName.empty())
        return;
    if (GraphicsEngine* graphics = ItemGraphics(); graphics != nullptr)
        idleAnimation = graphics->LoadAnimation(idleAnimationName);
}

void Item::PlayIdleAnimation()
{
    if (idleAnimation != nullptr)
        PlayAnimation(0, idleAnimation, true, 1.0f, 250);
}

namespace {

// An item record's own numbers and text, as Item::Load reads them.
struct ItemRecordValues
{
    std::string itemText;
    unsigned baseCost = 0;
    float costScalePercent = 0.0f;
    unsigned itemLevel = 0;
    bool cannotPickUpMultiple = false;
    bool cannotPickUp = false;
    unsigned strengthRequirement = 0;
    unsigned dexterityRequirement = 0;
    unsigned intelligenceRequirement = 0;
    unsigned levelRequirement = 0;
    // The drop sounds' records, the water one with its stand-in applied.
    std::string dropSound;
    std::string dropSound3D;
    std::string dropSoundWater;
    // The record's named classification, resolved once.
    ItemClassification classification = ItemClassificationCommon;
};

// A drop sound whose record names no class would make no object: every item of the record
// asked the object manager for one only to be refused (the stand-in water sound of a database
// without it). The depot keeps a table until its cache is cleared, which gives the item record a
// new table as well, so the answer is kept with the item record's values.
void DropSoundWithoutClass(std::string& record)
{
    ObjectManager* objects = ObjectManager::Get();
    if (record.empty() || objects == nullptr)
        return;
    const LoadTable* sound = objects->LoadTableFile(record);
    // A missing table and a missing or empty Class key are treated alike: the name is cleared, and
    // every item sharing these values gets an empty sound record.
    if (sound == nullptr || *sound->GetValue("Class", "") == '\0')
        record.clear();
}

void ReadItemRecord(const LoadTable& table, ItemRecordValues& values)
{
    values.itemText = table.GetValue("itemText", "");
    values.baseCost = NonNegative(table.GetArrayInt("itemCost", 0u, 0));
    values.costScalePercent = table.GetFloat("itemCostScalePercent", 0.0f);
    values.itemLevel = NonNegative(table.GetInt("itemLevel", 0));
    values.cannotPickUpMultiple = table.GetBool("cannotPickUpMultiple", false);
    values.cannotPickUp = table.GetBool("cannotPickUp", false);
    values.strengthRequirement = NonNegative(table.GetInt("strengthRequirement", 0));
    values.dexterityRequirement = NonNegative(table.GetInt("dexterityRequirement", 0));
    values.intelligenceRequirement = NonNegative(table.GetInt("intelligenceRequirement", 0));
    values.levelRequirement = NonNegative(table.GetInt("levelRequirement", 0));
    values.dropSound = table.GetValue("dropSound", "");
    values.dropSound3D = table.GetValue("dropSound3D", "");
    values.dropSoundWater = table.GetValue("dropSoundWater", "");
    if (values.dropSoundWater.empty())
        values.dropSoundWater = Item::kDefaultWaterDropSound;
    for (std::string* sound : {&values.dropSound, &values.dropSound3D, &values.dropSoundWater})
        DropSoundWithoutClass(*sound);
    const char* classification = table.GetValue("itemClassification", "");
    values.classification = GameEngine::ResolveItemClassificationEnum(classification);
}

} // namespace

void Item::Load(const LoadTable& table)
{
    Actor::Load(table);
    // A save holds many items of each record: the record's keys are read once.
    const auto shared = RecordValuesCache<ItemRecordValues>::Share(table, ReadItemRecord);
    const ItemRecordValues& values = *shared;
    itemText = values.itemText;
    dropSound.LoadRecord(values.dropSound);
    dropSound3D.LoadRecord(values.dropSound3D);
    dropSoundWater.LoadRecord(values.dropSoundWater);
    baseCost = values.baseCost;
    costScalePercent = values.costScalePercent;
    itemLevel = values.itemLevel;
    cannotPickUpMultiple = values.cannotPickUpMultiple;
    cannotPickUp = values.cannotPickUp;
    strengthRequirement = values.strengthRequirement;
    dexterityRequirement = values.dexterityRequirement;
    intelligenceRequirement = values.intelligenceRequirement;
    levelRequirement = values.levelRequirement;
    // Only ever raised, so a starting classification set in a kind's constructor outlasts a lower
    // one in the record. The comparison relies on the enumeration's values growing with rank.
    if (values.classification > classification)
        classification = values.classification;
    // Gives the info a valid id and record name straight away, before any seed or other identity
    // has been set.
    replicaInfo.objectId = GetObjectId();
    replicaInfo.baseName = GetObjectName();
}

Item* Item::CreateItem(const ItemReplicaInfo& info)
{
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return nullptr;
    // A damaged save or a peer's packet may name an id that is taken; two
    // objects under one id would make every look-up ambiguous.
    uint32_t id = info.objectId;
    if (id != 0 && objects->GetObject(id) != nullptr)
        id = 0;
    Item* item = objects->CreateObjectFromFile<Item>(info.baseName, id);
    if (item == nullptr)
        return nullptr;
    // The info goes in before InitializeItem, which is virtual: a kind that overrides it can count
    // on finding the final identity in replicaInfo.
    item->SetItemReplicaInfo(info);
    item->InitializeItem();
    return item;
}

void Item::SetItemReplicaInfo(const ItemReplicaInfo& info)
{
    replicaInfo = info;
    // The incoming id may differ from the real one, as when CreateItem found it taken and let the
    // object manager choose another. Writing back the item's own id and record keeps saves and
    // packets naming the object that exists.
    replicaInfo.objectId = GetObjectId();
    replicaInfo.baseName = GetObjectName();
}

void Item::RandomizeItem()
{
    // InitialUpdate calls this for every item in the world, so this test is what keeps the seed of
    // one that was created from an info, restored or replicated.
    if (initialized)
        return;
    ItemReplicaInfo info;
    info.objectId = GetObjectId();
    info.baseName = GetObjectName();
    // Only the low 16 bits survive the packet forms.
    info.seed = gGameEngine != nullptr ? (gGameEngine->GetRandomSeed() & 0xFFFFu) : 1u;
    // The seed is cut before it is used: 0x12345 becomes 0x2345 here, so the item is built from
    // the same number now as after a save or a packet.
    SetItemReplicaInfo(info);
    InitializeItem();
}

unsigned Item::GetItemCost(bool /*selling*/) const
{
    const double base = static_cast<double>(baseCost);
    // Cost 105 with a scale of 10 % gives 105 + 10.5 + 0.5 = 116. The extra 0.00001 keeps a sum
    // that floating point holds just under a whole number from being cut to the one below.
    return static_cast<unsigned>(std::trunc(base + base * costScalePercent * 0.01 + 0.5 + 0.00001));
}

bool Item::GetDesignerVariable(const char* name, float& value) const
{
    if (name != nullptr && std::strcmp(name, "itemLevel") == 0) {
        value = static_cast<float>(itemLevel);
        return true;
    }
    // The caller's value is left as it was for an unknown or null name.
    return false;
}

void Item::SetItemClassification(const LoadTable& table)
{
    // Most records name no classification: the empty text's answer is resolved once.
    static const ItemClassification unnamed = GameEngine::ResolveItemClassificationEnum(std::string());
    const char* text = table.GetValue("itemClassification", "");
    const ItemClassification loaded = *text != '\0' ? GameEngine::ResolveItemClassificationEnum(text) : unnamed;
    if (loaded > classification)
        classification = loaded;
}

bool Item::MeetsRequirements(float have, float need, float reductionPercent)
{
    if (need == 0.0f)
        return true;
    // With need 32 and a 10 % reduction the bar is 29, so level 29 passes and 28 does not.
    return RoundedNeed(need, reductionPercent) <= have;
}

void Item::GenerateRequirementText(float have, float need, float reductionPercent, const char* tag,
                                   std::vector<GameTextLine>& lines)
{
    if (need <= 0.0f)
        return;
    // Clamped so that a reduction above 100 % is shown as 0 and not as a negative level.
    const double reduced = std::max(RoundedNeed(need, reductionPercent), 0.0f);
    LocalizationManager* text = LocalizationManager::Instance();
    const std::string name = tag != nullptr ? tag : "";
    std::u16string line;
    // The order decides the wording. For need 32 with 10 % off, so 29: level 32 gives the plain
    // "meets" line, 30 the "meets" line with 29, 32 and 10 %, and 25 the "fails" line with the
    // same numbers. Level 25 without a reduction gives the plain "fails" line. Testing the full
    // need first leaves the reduction out when the character does not depend on it.
    if (have >= need)
        line = text->Localize("MeetsRequirement", name, static_cast<double>(need));
    else if (reduced <= have)
        line = text->Localize("MeetsRequirementWithReduction", name, reduced, static_cast<double>(need),
                              static_cast<double>(reductionPercent));
    else if (reductionPercent > 0.0f)
        line = text->Localize("FailsRequirementWithReduction", name, reduced, static_cast<double>(need),
                              static_cast<double>(reductionPercent));
    else
        line = text->Localize("FailsRequirement", name, static_cast<double>(need));
    lines.emplace_back(GameTextClassItemRequirements, line, false);
}

bool Item::AreRequirementsMet(const Character* character) const
{
    return MeetsRequirements(CharacterLevel(character), static_cast<float>(GetLevelRequirement()),
                             LevelReduction(character));
}

bool Item::IsItemAvailable(const Character* character, unsigned strength, unsigned dexterity,
                           unsigned intelligence) const
{
    // Without a character the level is 0, as in AreRequirementsMet.
    const bool quick = strength >= strengthRequirement && dexterity >= dexterityRequirement &&
                       intelligence >= intelligenceRequirement &&
                       CharacterLevel(character) >= static_cast<float>(GetLevelRequirement());
    // The quick test ignores reductions, so failing it settles nothing: level 30 against need 32
    // with 10 % off fails there and passes here. In the base, AreRequirementsMet looks at the
    // level only, so a short strength, dexterity or intelligence refuses an item only where a
    // kind's override tests it.
    return quick || AreRequirementsMet(character);
}

void Item::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const
{
    GenerateRequirementText(CharacterLevel(character), static_cast<float>(GetLevelRequirement()),
                            LevelReduction(character), "LevelRequirement", lines);
}

std::u16string Item::GetGameDescription(bool noColor, bool /*unused*/) const
{
    std::u16string text;
    if (!noColor && gGameEngine != nullptr)
        text = gGameEngine->GetItemColorText(GetItemClassification());
    text += LocalizationManager::Instance()->Localize("SimpleStringFormat", GetDescriptionTag());
    return TrimSpacesKeepBraces(StripFormatCodes(text));
}

void Item::GetUIGameDescription(std::vector<GameTextLine>& lines) const
{
    // The classification travels as the line's style, so unlike GetGameDescription no colour code
    // is put into the text. Without a game engine the style is the common one.
    const GameTextClass style =
        gGameEngine != nullptr ? gGameEngine->GetItemTextClass(GetItemClassification()) : GameTextClassItemNameCommon;
    lines.emplace_back(style,
                       TrimSpacesKeepBraces(LocalizationManager::Instance()->Localize("SimpleStringFormat",
                                                                                      GetDescriptionTag())),
                       false);
}

void Item::GetUIDisplayText(const Character* /*character*/, std::vector<GameTextLine>& lines) const
{
    GetUIGameDescription(lines);
    if (!itemText.empty())
        lines.emplace_back(GameTextClassItemDescription, LocalizationManager::Instance()->Localize(itemText.c_str()),
                           true);
}

void Item::GetFullItemDescription(std::u16string& text) const
{
    // Appends to what the caller passed in, and puts no separator of its own between the name and
    // the item text.
    text += GetGameDescription(false, false);
    if (!itemText.empty())
        text += LocalizationManager::Instance()->Localize(itemText.c_str());
}

void Item::AttachItem(Character& character, const char* attachPoint)
{
    if (attachPoint == nullptr) {
        SetVisibility(false);
        character.Attach(this, Coords::Identity(), "", false, false);
    } else {
        character.Attach(this, Coords::Identity(), attachPoint, false, false);
    }
    // Only the id is kept. GetCharacter looks the character up on each call, so the item holds no
    // pointer that could outlive it.
    characterId = character.GetObjectId();
}

void Item::DetachItem(Character& character)
{
    // The caller must pass the character that holds the item: the stored id is cleared below
    // without being compared.
    character.Detach(this);
    SetVisibility(true);
    characterId = 0;
    PlayIdleAnimation();
}

Character* Item::GetCharacter() const
{
    ObjectManager* objects = ObjectManager::Get();
    return characterId != 0 && objects != nullptr ? objects->GetObject<Character>(characterId) : nullptr;
}

void Item::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    // The same condition as IncludeInMinimap in the header; the two have to change together.
    if (GetItemClassification() != ItemClassificationQuest)
        return;
    MinimapGameNugget nugget;
    nugget.kind = 8;
    nugget.text = GetGameDescription(false, false);
    const WorldCoords coords = GetCoords();
    nugget.position = coords.GetOrigin();
    nugget.direction = coords.GetYAxis();
    nuggets.push_back(nugget);
}

void Item::SetAltPickUpLocation(const WorldVec3& location)
{
    altPickUpLocation = location;
}

void Item::PlayDropSound()
{
    ObjectManager* objects = ObjectManager::Get();
    if (SoundPak* pak = objects != nullptr ? objects->GetObject<SoundPak>(dropSound.GetObjectId()) : nullptr)
        pak->Play2D(true);
}

void Item::PlayDropSoundWorld(PhysicsSurface surface)
{
    const ItemSoundPak& chosen = surface == PhysicsSurface::Water ? dropSoundWater : dropSound3D;
    ObjectManager* objects = ObjectManager::Get();
    SoundPak* pak = objects != nullptr ? objects->GetObject<SoundPak>(chosen.GetObjectId()) : nullptr;
    // A landing that finds the pak still playing is dropped, not postponed, because
    // CollisionCallback has already cleared the pending flag.
    if (pak == nullptr || pak->IsPlaying())
        return;
    pak->Play3D(GetCoords().GetOrigin(), false, true);
}

void Item::CollisionCallback(const CollisionData& data)
{
    Actor::CollisionCallback(data);
    // One sound per drop: the flag starts true, the first contact clears it, and later bounces
    // stay silent until SetDropSoundToPlay sets it again.
    if (!dropSoundPending)
        return;
    dropSoundPending = false;
    PlayDropSoundWorld(data.surface);
}

void Item::PickSparkleTime()
{
    // Gives 3000 to 4999 ms; a draw of 12345 leaves 345 after the modulo and so 3345 ms.
    sparkleCountdown = kSparkleMinMs + Rand15() % kSparkleRangeMs;
}

void Item::HitMaxFallVelocityCallback()
{
    Actor::HitMaxFallVelocityCallback();
    World* world = World::GetCurrent();
    if (world == nullptr)
        return;
    WorldVec3 position = GetCoords().GetOrigin();
    // PutOnFloor moves the position itself; when it finds no floor the item stays where it is.
    if (!position.PutOnFloor())
        return;
    // Starts from the current coordinates and replaces the origin alone, so the item keeps its
    // orientation.
    WorldCoords coords = GetCoords();
    coords.SetOrigin(position);
    world->SetCoords(this, coords);
}

void Item::Sparkle()
{
    if (gEngine != nullptr && (gEngine->IsPSEditorMode() || gEngine->IsEditorMode()))
        return;
    const std::string effectName =
        gGameEngine != nullptr ? gGameEngine->GetItemSparkleName(GetItemClassification()) : std::string();
    ObjectManager* objects = ObjectManager::Get();
    const GraphicsMeshInstance* mesh = GetMeshInstance();
    if (!effectName.empty() && objects != nullptr && mesh != nullptr)
        if (auto* effect = objects->CreateObjectFromFile<EffectEntity>(effectName); effect != nullptr) {
            effect->StartEmitting();
            // The mesh box is in the item's region; the effect ends itself.
            const Vec3 point = mesh->GetRegionSpaceOBBox().RandomPointInside();
            effect->AddToWorld(WorldCoords::Translation(WorldVec3(GetRegion(), point)), true);
        }
    // Drawn even when no effect was made. Otherwise the countdown would stay below zero and each
    // update would try again.
    PickSparkleTime();
}

void Item::Dissolve(bool destroy)
{
    if (GraphicsMeshInstance* mesh = GetMeshInstance())
        mesh->BeginDissolve(255, 255, 255, 2.0f, "System/Textures/Cloud.tex");
    // The request sticks: a later call with false does not withdraw it. An item without a mesh has
    // nothing to fade and is destroyed on its next update.
    if (destroy)
        destroyWhenDissolved = true;
}

void Item::InitialUpdate()
{
    Actor::InitialUpdate();
    // Loaded before the world test, so that an item which starts out attached to a character has
    // its animation ready when DetachItem plays it.
    LoadIdleAnimation();
    if (!IsInWorld())
        return;
    RandomizeItem();
    PlayIdleAnimation();
}

void Item::UpdateSelf(int elapsedMs)
{
    Actor::UpdateSelf(elapsedMs);
    if (IsInWorld() && GetItemClassification() != ItemClassificationCommon) {
        // Common items do not count down at all. From 3345 ms with updates of 16 ms, 209 updates
        // leave 1 and the 210th gives -15, which sets off the sparkle.
        sparkleCountdown -= elapsedMs;
        if (sparkleCountdown < 0)
            Sparkle();
    }
    if (!destroyWhenDissolved)
        return;
    const GraphicsMeshInstance* mesh = GetMeshInstance();
    // Destruction waits here, update after update, until the mesh reports that the fade has ended.
    if (mesh != nullptr && mesh->GetIsDissolving())
        return;
    destroyWhenDissolved = false;
    // The world has to let go of the entity before the object is destroyed, or it would be left
    // holding an item that is gone.
    if (IsInWorld()) {
        Region* region = GetRegion();
        if (World* world = region != nullptr ? region->GetWorld() : nullptr)
            world->RemoveEntity(this);
    }
    // Must stay the last statement, since the item may no longer exist afterwards. An override
    // that calls this method must not count on its members after the call either.
    ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
}

void Item::SaveState(BinaryWriter& writer) const
{
    Actor::SaveState(writer);
    // RestoreState reads in this same order: actor, info, location. A change to one needs the same
    // change in the other.
    replicaInfo.SaveState(writer);
    altPickUpLocation.Write(writer);
}

void Item::RestoreState(BinaryReader& reader)
{
    Actor::RestoreState(reader);
    // Read into a local first, so that a failure halfway leaves replicaInfo whole. The item then
    // also stays uninitialized if it was so before, and RandomizeItem gives it a fresh seed once
    // InitialUpdate finds it in the world.
    ItemReplicaInfo info;
    // A damaged state leaves the item as its record made it.
    if (!info.RestoreState(reader))
        return;
    SetItemReplicaInfo(info);
    InitializeItem();
    WorldVec3 location;
    location.Read(reader);
    // A state that ends after the info still restores the identity; only the pick-up location
    // keeps its earlier value.
    if (!reader.Failed())
        altPickUpLocation = location;
}

void Item::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    Actor::WriteReplicationData(buffer);
    // The entity's data already names the record.
    replicaInfo.AddToPacketNoBaseName(buffer);
    buffer.Add(&altPickUpLocation);
}

void Item::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Actor::ReadReplicationData(buffer);
    // Only the pending copies are filled here, in the order WriteReplicationData wrote them. The
    // live item does not change until ApplyReplicationData runs.
    pendingInfo.RemoveFromPacketNoBaseName(buffer);
    buffer.Remove(&pendingLocation);
}

void Item::ApplyReplicationData()
{
    Actor::ApplyReplicationData();
    // The actor's part is applied first, then the identity, then InitializeItem, as on the other
    // paths that give an item its info.
    SetItemReplicaInfo(pendingInfo);
    InitializeItem();
    altPickUpLocation = pendingLocation;
}

} // namespace GAME
