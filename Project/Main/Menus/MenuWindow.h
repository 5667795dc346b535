#pragma once

#include <string>
#include <vector>

namespace GAME {

// The menus' window. So far it keeps the messages it was asked to show in
// message boxes (localization tags), oldest first.
class MenuWindow
{
public:
    void QueueMessage(const std::string& tag) { messages.push_back(tag); }
    const std::vector<std::string>& GetQueuedMessages() const { return messages; }

private:
    std::vector<std::string> messages;
};

} // namespace GAME
