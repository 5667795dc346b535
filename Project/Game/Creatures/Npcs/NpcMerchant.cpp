/*
 * Drives a merchant NPC from its record through its time in a level to its talk with a player.
 * Load picks the market for the current difficulty, the kind of goods and the mark to hang on the
 * NPC. Joining and leaving a level create and destroy a market client under the merchant's object
 * id. An interaction sets the greeting timer and sends an event, and UpdateSelf later reads that
 * timer to choose the pack's mode.
 */
#include "Game/Creatures/Npcs/NpcMerchant.h"

#include "Game/Items/MarketClient.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcMerchant, Npc)

void NpcMerchant::Load(const LoadTable& table)
{
    // The difficulty is the index into the record's market list; with no game engine, entry 0 is
    // used.
    const unsigned difficulty = gGameEngine != nullptr ? static_cast<unsigned>(gGameEngine->GetGameDifficulty()) : 0;
    marketName = table.GetArrayValue("marketFileName", difficulty, "");
    const std::string type = table.GetValue("merchantType", "");
    // A type other than "Mage" or "Melee", the empty default included, becomes generic. The value
    // later indexes kMarks, so the enum and that array must keep the same order: "Mage" gives 1,
    // the second mark.
    merchantType = type == "Mage" ? MerchantMage : type == "Melee" ? MerchantMelee : MerchantGeneric;
    merchantTypeTag = table.GetValue("merchantTypeTag", "");
    LocalizationManager* text = LocalizationManager::Instance();
    voiced = text != nullptr && text->HasDialogForLanguage();
    Npc::Load(table);
    if (gEngine == nullptr || !gEngine->IsEditorMode())
        AttachPunctuation(kMarks[merchantType]);
}

void NpcMerchant::OnAddToLevel(Level* level)
{
    Actor::OnAddToLevel(level);
    if (gGameEngine != nullptr)
        gGameEngine->CreateMarketClient(GetObjectId());
}

void NpcMerchant::OnRemoveFromLevel(Level* level)
{
    Entity::OnRemoveFromLevel(level);
    if (gGameEngine != nullptr)
        gGameEngine->DestroyMarketClient(GetObjectId());
}

void NpcMerchant::OnPlayerInteract(uint32_t player, bool, bool)
{
    // Converse does nothing for a player who is not local, but the social target and the event
    // below follow for any player.
    Converse(player);
    // Appended as it comes: the chat that follows removes one entry.
    AddSocialTarget(player);
    GameEvent_MerchantInteract interact;
    interact.merchantId = GetObjectId();
    interact.playerId = player;
    EventManager::Get()->Send(&interact, kMerchantInteractEventId);
}

void NpcMerchant::Converse(uint32_t player)
{
    DialogPak* pack = GetDialogPak();
    if (!IsLocalPlayer(player) || pack == nullptr)
        return;
    if (voiced)
        pack->Speak2D(this, nullptr);
    // The time is scaled by 1000, so a short greeting time of 3 sets the timer to 3000. It is set
    // even when nothing was voiced.
    SetGreetingTimer(pack->GetShortGreetingTime() * 1000);
}

void NpcMerchant::UpdateSelf(int elapsedMs)
{
    Npc::UpdateSelf(elapsedMs);
    chatting = IsChatting();
    // Above zero selects the short mode and exactly zero the long one; a negative timer leaves the
    // pack's mode as it is.
    if (GetGreetingTimer() > 0)
        Dialog_Short();
    else if (GetGreetingTimer() == 0)
        Dialog_Long();
}

void NpcMerchant::Dialog_Short()
{
    SetServicePakMode(MerchantDialogPak::ModeShort);
}

void NpcMerchant::Dialog_Long()
{
    SetServicePakMode(MerchantDialogPak::ModeLong);
}

void NpcMerchant::Dialog_Goodbye()
{
    // This mode holds only while the greeting timer is negative, since UpdateSelf sets another one
    // otherwise.
    SetServicePakMode(MerchantDialogPak::ModeGoodbye);
}

namespace {

std::u16string NpcMerchantLocalized(const std::string& tag)
{
    LocalizationManager* text = LocalizationManager::Instance();
    const char16_t* localized = text != nullptr ? text->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    // Copied at once: the next localization overwrites the buffer.
    return localized != nullptr ? std::u16string(localized) : std::u16string();
}

} // namespace

void NpcMerchant::GetMerchantTypeText(std::u16string& text) const
{
    text += NpcMerchantLocalized(merchantTypeTag);
}

std::u16string NpcMerchant::GetRolloverDescription() const
{
    // A missing translation adds nothing, but the separator stays: with neither text found the
    // result is " - ".
    std::u16string text = NpcMerchantLocalized(GetDescriptionTag());
    text += u" - ";
    GetMerchantTypeText(text);
    return text;
}

void NpcMerchant::Dialog_OverridePlayback(const SoundDescriptor& descriptor)
{
    if (SoundManager* sounds = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr; sounds != nullptr)
        sounds->Play2D(descriptor, true);
}

} // namespace GAME
