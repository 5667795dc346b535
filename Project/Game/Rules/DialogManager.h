#pragma once

#include <string>
#include <vector>

namespace GAME {

// The queue of yes/no questions and messages the rules put to the player, and
// the answers waiting for the party that asked. The dialogs themselves and
// their texts come with the interface services; the answers are here.
class DialogManager
{
public:
    // Who waits for an answer: 4 ban confirmation, 5 portal replacement,
    // 6 party invitation, 12 no one, and the others of the interface.
    using InterestedParty = int;

    struct YesNoResponse
    {
        InterestedParty party = 0;
        bool answer = false;
    };

    void AddResponse(const YesNoResponse& response) { responses.push_back(response); }
    int GetNumResponsesFor(InterestedParty party) const;
    // Removes and returns the oldest response for the party; party 0 and
    // answer false when there is none.
    YesNoResponse GetResponseFor(InterestedParty party);

private:
    std::vector<YesNoResponse> responses;
};

} // namespace GAME
