/*
 * Keeps two lists in order of arrival: dialogs, taken from the front, and answers, taken by the
 * party that waits for them. The tag overload of AddDialog resolves its text and then goes through
 * the plain one, so every dialog enters at one place. The lists are not linked: removing a dialog
 * leaves the answers alone.
 */
#include "Game/Rules/DialogManager.h"

#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void DialogManager::AddDialog(DialogType type, bool first, InterestedParty party, const std::u16string& text,
                              bool second, bool third)
{
    // The values follow the field order of Dialog, not the parameters; party and type are both
    // int, so a swap would still compile.
    dialogs.push_back({text, party, type, first, second, third});
}

void DialogManager::AddDialog(DialogType type, bool first, InterestedParty party, const std::string& tag,
                              bool second, uint32_t player, bool third)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = nullptr;
    if (player != 0) {
        const std::u16string name = gGameEngine != nullptr ? gGameEngine->GetPlayerName(player) : std::u16string();
        text = localization->Localize(tag.c_str(), name);
    } else {
        text = localization->Localize("SimpleStringFormat", tag);
    }
    // A missing text still queues a dialog, with an empty string, since a std::u16string must not
    // be built from null.
    AddDialog(type, first, party, text != nullptr ? std::u16string(text) : std::u16string(), second, third);
}

void DialogManager::RemoveTopDialog()
{
    if (!dialogs.empty())
        dialogs.erase(dialogs.begin());
}

int DialogManager::GetNumResponsesFor(InterestedParty party) const
{
    int count = 0;
    for (const YesNoResponse& response : responses)
        if (response.party == party)
            ++count;
    return count;
}

DialogManager::YesNoResponse DialogManager::GetResponseFor(InterestedParty party)
{
    for (auto it = responses.begin(); it != responses.end(); ++it)
        if (it->party == party) {
            // Copied first, because erase() invalidates the iterator.
            const YesNoResponse response = *it;
            responses.erase(it);
            return response;
        }
    return YesNoResponse();
}

void DialogManager::Clear()
{
    dialogs.clear();
    responses.clear();
}

} // namespace GAME
