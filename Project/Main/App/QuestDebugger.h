#pragma once

#include <functional>
#include <string>
#include <vector>

namespace GAME {

class Player;
class QuestDebugElement;

// The quest debugger: the quests of the repository as a tree (quest, step,
// trigger, then its conditions and actions under two headings), the
// player's trigger tokens and the quest counters, with the dialog's
// commands. There is no dialog toolkit here, so this is the dialog's model;
// the console prints it.
class QuestDebugger
{
public:
    // The dialog's command ids.
    static constexpr int kCancel = 2;
    static constexpr int kClose = 1184;
    static constexpr int kReset = 1188;
    static constexpr int kAdd = 1190;
    static constexpr int kDelete = 1191;
    // Longest item text and edit-box text, in characters.
    static constexpr size_t kMaxText = 255;

    struct Item
    {
        std::string text;
        QuestDebugElement* object = nullptr; // null for the "Conditions" and "Actions" headings
        std::vector<Item> children;
    };

    struct CounterRow
    {
        std::string name;
        std::string value;
    };

    // Gives the player a token by name (the game's GrantPlayerToken).
    using GrantFunction = std::function<void(const std::string& token)>;
    // Takes one line of text.
    using PrintFunction = std::function<void(const std::string& line)>;

    // The player may be null: the token list then stays empty and Add does
    // nothing.
    QuestDebugger(Player* player, GrantFunction grant);

    // Fills the tree, the token list and the counter list from the quest
    // repository and the player, as the dialog does when it opens. The
    // selection is cleared.
    void Open();

    const std::vector<Item>& GetTree() const { return tree; }
    // Pending tokens first, then the player's tokens.
    const std::vector<std::string>& GetTokens() const { return tokens; }
    // In the reverse of the repository's order, as the list shows them.
    const std::vector<CounterRow>& GetCounters() const { return counters; }

    // The item at a path of child indices from the roots, or null.
    Item* FindItem(const std::vector<int>& path);
    // Null clears the selection.
    void Select(Item* item) { selected = item; }
    Item* GetSelected() const { return selected; }
    void SetEditText(const std::string& text) { editText = text; }

    // Runs a command: the dialog's result when the command ends it, 0 when
    // the dialog stays open (unknown ids do nothing).
    int Command(int id);
    // The selected item and everything below it: steps, triggers and
    // conditions back to their start; actions and quests are left alone.
    // Each item's text follows its object. Nothing selected: nothing.
    void Reset();
    // Grants the edit box's text as a token and refills the token list.
    // Nothing without a player or for an empty text.
    void Add();

    // The tree (two blanks per level), the tokens and the counters, one line
    // a call, under the dialog's group captions.
    void Print(const PrintFunction& print) const;

    // What the console shows in place of the dialog: opens a debugger on the
    // player (may be null), prints it, and returns the close button's result.
    static int Show(const PrintFunction& print, Player* player);

private:
    void FillTree();
    void FillTokens();
    void FillCounters();
    static void ResetItem(Item& item);
    static std::string DebugText(const QuestDebugElement* object);
    static void PrintItem(const Item& item, int level, const PrintFunction& print);

    Player* player;
    GrantFunction grant;
    std::vector<Item> tree;
    std::vector<std::string> tokens;
    std::vector<CounterRow> counters;
    Item* selected = nullptr;
    std::string editText;
};

} // namespace GAME
