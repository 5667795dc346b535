#pragma once

namespace GAME {

class Player;

// Status pages on a keyboard's own display. No such display is driven on
// this system, so the pages are never drawn; the program still updates it
// every frame with the player of the game in progress.
class LogitechKeyboard
{
public:
    LogitechKeyboard() = default;
    virtual ~LogitechKeyboard() = default;

    LogitechKeyboard(const LogitechKeyboard&) = delete;
    LogitechKeyboard& operator=(const LogitechKeyboard&) = delete;

    // The player, or null in the menus.
    void Update(Player* player) { lastPlayer = player; }
    Player* GetLastPlayer() const { return lastPlayer; }

private:
    Player* lastPlayer = nullptr;
};

} // namespace GAME
