/*
 * Carries out what happens when a consumable item is used, and builds the text and cursor shown
 * for it. Record values come in through Load, and each kind's Use first runs the shared step that
 * counts the use and plays the sound, then applies its own effect: a bonus, a skill, gold or a
 * texture. Potions and scrolls also lower a stack count, which holds the items beyond the first,
 * so 0 still means one item. Nothing here deletes a used item; that is left to the caller. Gold
 * differs from the other bonuses in that it goes out through the game engine instead of straight
 * to the character.
 */
#include "Game/Items/OneShot.h"

#include "Engine/Core/Name.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/Cursor/CursorHandlerOneShotUse.h"
#include "Game/Items/Player.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameText.h"

namespace GAME {

// Each entry pairs a class with its direct base and must match the declared inheritance; scrolls
// hang under potions, not directly under OneShot.
GAME_REGISTER_CLASS(OneShot, Item)
GAME_REGISTER_CLASS(OneShot_Potion, OneShot)
GAME_REGISTER_CLASS(OneShot_Gold, OneShot)
GAME_REGISTER_CLASS(OneShot_Sack, OneShot)
GAME_REGISTER_CLASS(OneShot_Dye, OneShot)
GAME_REGISTER_CLASS(OneShot_InstantReward, OneShot)
GAME_REGISTER_CLASS(OneShot_PotionHealth, OneShot_Potion)
GAME_REGISTER_CLASS(OneShot_PotionMana, OneShot_Potion)
GAME_REGISTER_CLASS(OneShot_Scroll, OneShot_Potion)

namespace {

// A true result also guarantees that gGameEngine is set, which callers rely on when they write the
// tutorial counters. The null test on the user matters: without it a null user would equal the
// main player of an engine that has none.
bool OneShotUserIsMainPlayer(const Character* character)
{
    return character != nullptr && gGameEngine != nullptr &&
           static_cast<const Character*>(gGameEngine->GetMainPlayer()) == character;
}

// The directions line closing a tooltip, unless the item suppresses it.
void AppendOneShotDirections(const Item& item, const char* tag, std::vector<GameTextLine>& lines)
{
    // Tested before the blank line is added, so a suppressed item gets no stray empty line at the
    // end.
    if (item.AreTextDirectionsSuppressed())
        return;
    AppendBlankTextLine(lines);
    lines.emplace_back(GameTextClassItemDirections, LocalizationManager::Instance()->Localize(tag), false);
}

} // namespace

// ---- OneShot ----

OneShot::OneShot() = default;

OneShot::~OneShot()
{
    // A trail that ever ran is left to finish its particles; one that never
    // ran goes with the item.
    trail.ReleaseFx(GetCoords());
}

void OneShot::Load(const LoadTable& table)
{
    Item::Load(table);
    picture.SetName(table.GetValue("bitmap", ""));
    buttonUpBitmap = table.GetValue("bitmapButtonUp", "");
    buttonDownBitmap = table.GetValue("bitmapButtonDown", "");
    bonus.LoadFromTable(table);
    // The record gives seconds and the field holds whole milliseconds: 1.5 becomes 1500, and a
    // missing key gives 0, no delay.
    useDelayTime = static_cast<int>(table.GetFloat("useDelayTime", 0.0f) * 1000.0f);
    useSound.Load(table, "useSound");
    trail.LoadFX(table.GetValue("trailEffect", ""), this);
}

void OneShot::UpdateSelf(int elapsedMs)
{
    // The base update runs first, so the trail follows the simulation state as it stands after
    // this update.
    Item::UpdateSelf(elapsedMs);
    UpdateTrail(IsSimulationEnabled());
}

// Acts only on a change of state, comparing the argument with trailRunning, so the effect is not
// restarted on each update. For updates simulated as yes, yes, no, no the trail starts on the
// first and stops on the third, and justCameToRest is true after the third alone.
void OneShot::UpdateTrail(bool simulated)
{
    justCameToRest = false;
    if (simulated && !trailRunning) {
        trail.StartFx();
        trailRunning = true;
    } else if (!simulated && trailRunning) {
        trail.StopFx();
        trailRunning = false;
        justCameToRest = true;
    }
}

void OneShot::Use(Character* character)
{
    // Counted even without a user; the sound needs one, since it is played at the user's position.
    ++uses;
    if (character != nullptr)
        useSound.Play3D(character->GetCoords().GetOrigin());
}

// ---- Potions ----

OneShot_Potion::OneShot_Potion() : lifeType(static_cast<PlayStatsLifeType>(0))
{
    SetStartingClassification(ItemClassificationPotion);
}

// The bonus is applied after the count has dropped. Counts 1 and 0 both end at 0, so a caller that
// must know whether this was the last potion has to read the count before the call.
void OneShot_Potion::Use(Character* character)
{
    if (OneShotUserIsMainPlayer(character))
        gGameEngine->GetTutorialCounters().potionUsed = true;
    OneShot::Use(character);
    RemoveFromStack(1);
    if (character != nullptr)
        character->TakeBonus(bonus, true, lifeType);
}

unsigned OneShot_Potion::AddToStack(unsigned count)
{
    const unsigned limit = GetMaxStackCount();
    // With a limit of 10, adding 5 to a count of 8 gives 10 and the other 3 are dropped; the
    // return value is the new count, not the number taken.
    stackCount = stackCount + count > limit ? limit : stackCount + count;
    return stackCount;
}

unsigned OneShot_Potion::RemoveFromStack(unsigned count)
{
    // The count is unsigned, so taking 3 from 2 must be caught here and give 0 instead of wrapping
    // to a huge number.
    stackCount = count > stackCount ? 0u : stackCount - count;
    return stackCount;
}

unsigned OneShot_Potion::GetMaxStackCount() const
{
    // The game engine's record, when there is one (GetDatabase assumes it).
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* record = objects != nullptr ? objects->LoadTableFile(GameEngine::kRecordPath) : nullptr;
    if (record == nullptr)
        return kDefaultStackLimit;
    // The key is a member, so scrolls reuse this lookup with their own limit. A limit of zero or
    // less becomes 0, which makes every stack count as full.
    const int limit = record->GetInt(stackLimitKey, static_cast<int>(kDefaultStackLimit));
    return limit > 0 ? static_cast<unsigned>(limit) : 0u;
}

unsigned OneShot_Potion::GetItemCost(bool wholeStack) const
{
    const unsigned single = Item::GetItemCost(wholeStack);
    // The count leaves out the first item, hence the added one: a count of 4 at 25 each costs 125.
    return wholeStack ? single * (stackCount + 1) : single;
}

void OneShot_Potion::GetUIBitmapText(std::u16string& text) const
{
    // A single item leaves the caller's text untouched; a count of 4 is shown as 5.
    if (stackCount != 0)
        text = LocalizationManager::Instance()->Localize("IntFormat", static_cast<int>(stackCount + 1));
}

void OneShot_Potion::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    Item::GetUIDisplayText(character, lines);
    AppendOneShotDirections(*this, directionsTag, lines);
}

CursorHandler* OneShot_Potion::CreateSecondaryCursorHandler(Character* /*character*/)
{
    return new CursorHandlerOneShotUse();
}

OneShot_PotionHealth::OneShot_PotionHealth()
{
    lifeType = static_cast<PlayStatsLifeType>(1);
}

OneShot_PotionMana::OneShot_PotionMana()
{
    lifeType = static_cast<PlayStatsLifeType>(1);
}

// ---- Scrolls ----

OneShot_Scroll::OneShot_Scroll()
{
    SetStartingClassification(ItemClassificationScroll);
    stackLimitKey = "scrollStackLimit";
}

// The potion load brings in the shared one-shot keys, bonus included, though using a scroll never
// hands that bonus over.
void OneShot_Scroll::Load(const LoadTable& table)
{
    OneShot_Potion::Load(table);
    skillName = table.GetValue("skillName", "");
}

void OneShot_Scroll::Use(Character* character)
{
    if (OneShotUserIsMainPlayer(character))
        gGameEngine->GetTutorialCounters().scrollUsed = true;
    // Calls the OneShot step directly, past the potion's Use, which would set the potion counter,
    // take a second item from the stack and apply the bonus.
    OneShot::Use(character);
    RemoveFromStack(1);
    if (character == nullptr)
        return;
    // A user without the skill has used the scroll up all the same.
    const uint32_t skillId = character->FindSkillId(skillName);
    if (skillId == 0)
        return;
    // The user's own id and position are passed along with the skill.
    character->ActivateSkill(character->GetSkillReferenceNumber(skillId), Name::Create("End"),
                             character->GetObjectId(), character->GetCoords().GetOrigin());
}

void OneShot_Scroll::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    // Starts from the item's text, not the potion's, because the skill and the requirements must
    // come before the directions line.
    Item::GetUIDisplayText(character, lines);
    if (character != nullptr) {
        const uint32_t skillId = character->FindSkillId(skillName);
        if (const Skill* skill = skillId != 0 ? ObjectManager::Get()->GetObject<Skill>(skillId) : nullptr)
            GameEngine::GenerateUIScrollSkillText(skill, lines);
    }
    AppendBlankTextLine(lines);
    GetUIRequirementText(character, lines);
    if (AreTextDirectionsSuppressed())
        return;
    // Without a character the requirements count as unmet, so the line shown is the
    // "tagRelicError" one.
    const bool met = character != nullptr && AreRequirementsMet(character);
    lines.emplace_back(GameTextClassItemDirections,
                       LocalizationManager::Instance()->Localize(met ? "xtagScrollDirections" : "tagRelicError"),
                       false);
}

CursorHandler* OneShot_Scroll::CreateSecondaryCursorHandler(Character* character)
{
    // A null result means no cursor is offered; otherwise every call makes a new handler that this
    // item does not keep.
    return character != nullptr && AreRequirementsMet(character) ? new CursorHandlerOneShotUse() : nullptr;
}

// ---- Gold ----

OneShot_Gold::OneShot_Gold()
{
    SetStartingClassification(ItemClassificationNone);
}

// The amount comes from the item's identity, so whatever gold the bonus held before is replaced.
void OneShot_Gold::InitializeItem()
{
    Item::InitializeItem();
    SetGoldValue(static_cast<float>(replicaInfo.var1));
}

// Writes the bonus and the identity together so that the two never disagree: 12.9 gives 12 in
// both.
void OneShot_Gold::SetGoldValue(float amount)
{
    bonus.goldPoints = static_cast<int32_t>(amount);
    replicaInfo.var1 = static_cast<uint32_t>(bonus.goldPoints);
}

void OneShot_Gold::Use(Character* character)
{
    OneShot::Use(character);
    // Credited when the server applies it: a client asks, the server decides.
    if (character != nullptr && gGameEngine != nullptr && character->GetObjectId() == gGameEngine->GetPlayerId())
        gGameEngine->HandleBonusToServerOutbound(bonus, character->GetCoords().GetOrigin(),
                                                 character->GetObjectId());
}

std::u16string OneShot_Gold::GetGameDescription(bool noColor, bool /*unused*/) const
{
    std::u16string text;
    if (!noColor && gGameEngine != nullptr)
        text = gGameEngine->GetItemColorText(GetItemClassification());
    text += LocalizationManager::Instance()->Localize("tagGoldFormat", bonus.goldPoints, GetDescriptionTag().c_str());
    return TrimSpacesKeepBraces(StripFormatCodes(text));
}

void OneShot_Gold::GetUIGameDescription(std::vector<GameTextLine>& lines) const
{
    const GameTextClass style =
            gGameEngine != nullptr ? gGameEngine->GetItemTextClass(GetItemClassification()) : GameTextClassItemNameCommon;
    // Asks for the text without colour because the line's style already carries the
    // classification.
    lines.emplace_back(style, GetGameDescription(true, false), false);
}

// ---- Sacks, instant rewards and dyes ----

OneShot_Sack::OneShot_Sack()
{
    SetStartingClassification(ItemClassificationNone);
}

// The shared step comes first, so the sound and the use count do not depend on the bonus.
void OneShot_Sack::Use(Character* character)
{
    OneShot::Use(character);
    if (character != nullptr)
        character->TakeBonus(bonus, true, static_cast<PlayStatsLifeType>(0));
}

OneShot_InstantReward::OneShot_InstantReward()
{
    SetStartingClassification(ItemClassificationNone);
}

void OneShot_InstantReward::Use(Character* character)
{
    OneShot::Use(character);
    if (character != nullptr)
        character->TakeBonus(bonus, true, static_cast<PlayStatsLifeType>(0));
}

OneShot_Dye::OneShot_Dye()
{
    SetStartingClassification(ItemClassificationNone);
}

void OneShot_Dye::Load(const LoadTable& table)
{
    OneShot::Load(table);
    maleTexture = table.GetValue("maleTexture", "");
    femaleTexture = table.GetValue("femaleTexture", "");
}

void OneShot_Dye::Use(Character* character)
{
    OneShot::Use(character);
    // A user that is not a player has still spent a use and heard the sound, but nothing is
    // recoloured.
    Player* player = DynamicCast<Player>(character);
    if (player == nullptr)
        return;
    const Character_Gender gender = player->GetGender();
    const std::string* texture = gender == Character_GenderMale     ? &maleTexture
                                 : gender == Character_GenderFemale ? &femaleTexture
                                                                    : nullptr;
    // Another gender, or a record without a texture for this one, leaves the player's present
    // texture in place.
    if (texture != nullptr && !texture->empty())
        player->SetPlayerTexture(*texture);
}

void OneShot_Dye::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const
{
    Item::GetUIDisplayText(character, lines);
    AppendOneShotDirections(*this, "tagDyeDirections", lines);
}

CursorHandler* OneShot_Dye::CreateSecondaryCursorHandler(Character* /*character*/)
{
    return new CursorHandlerOneShotUse();
}

} // namespace GAME
