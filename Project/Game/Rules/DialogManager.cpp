#include "Game/Rules/DialogManager.h"

namespace GAME {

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
            const YesNoResponse response = *it;
            responses.erase(it);
            return response;
        }
    return YesNoResponse();
}

} // namespace GAME
