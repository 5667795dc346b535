#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The queue of yes/no questions and messages the rules put to the player, and
// the answers waiting for the party that asked. The interface shows the
// oldest dialog and queues the player's answer for its party.
class DialogManager
{
public:
    // 0 a message to acknowledge, 1 a yes/no question.
    using DialogType = int;
    // Who waits for an answer: 4 ban confirmation, 5 portal replacement,
    // 6 party invitation, 12 no one, and the others of the interface.
    using InterestedParty = int;

    struct YesNoResponse
    {
        InterestedParty party = 0;
        bool answer = false;
    };

    struct Dialog
    {
        std::u16string text;
        InterestedParty party = 12;
        DialogType type = 0;
        // Which of the interface's two dialog windows shows it.
        bool first = false;
        // Modal.
        bool second = false;
        // Handed to the window that opens it.
        bool third = false;
    };

    void AddDialog(DialogType type, bool first, InterestedParty party, const std::u16string& text, bool second,
                   bool third);
    // The tag's text formatted with the player's name, or through
    // "SimpleStringFormat" for player 0.
    void AddDialog(DialogType type, bool first, InterestedParty party, const std::string& tag, bool second,
                   uint32_t player, bool third);
    int GetNumDialog() const { return static_cast<int>(dialogs.size()); }
    // The oldest; only while there is one.
    const Dialog& PeekTopDialog() const { return dialogs.front(); }
    // 12 (no one) when the queue is empty.
    InterestedParty GetTopInterestedParty() const { return dialogs.empty() ? 12 : dialogs.front().party; }
    void RemoveTopDialog();

    void AddResponse(const YesNoResponse& response) { responses.push_back(response); }
    int GetNumResponsesFor(InterestedParty party) const;
    // Removes and returns the oldest response for the party; party 0 and
    // answer false when there is none.
    YesNoResponse GetResponseFor(InterestedParty party);
    // Forgets every dialog and response: answers of a finished game must not
    // reach the next one.
    void Clear();

private:
    std::vector<Dialog> dialogs;
    std::vector<YesNoResponse> responses;
};

} // namespace GAME
