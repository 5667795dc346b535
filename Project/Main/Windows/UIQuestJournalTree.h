#pragma once

#include <string>

#include "Engine/Core/Name.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/Tree/UITreeView.h"

namespace GAME {

class UIWindow;
struct UIQuestLogUpdate;
struct UIQuestRewardUpdate;

// One location's journal: a scrolled tree of entries grouped under the
// location's heading, or, while the tree is empty, a default message.
class UIQuestJournalTree : public UIScrollWindow
{
public:
    UIQuestJournalTree();
    ~UIQuestJournalTree() override;

    // The scroll window's keys, then journalTextTree and defaultMessageBox.
    void LoadFromRecord(const std::string& recordName) override;
    // The scroll window; then the tree or the message, whichever is due, is
    // the content.
    void Update(int elapsed) override;

    void SetOwner(UIWindow* window) { tree.SetOwner(window); }
    // A new entry, or the entry of that title updated; event 44 follows.
    void AddJournalEntry(const UIQuestLogUpdate& update);
    // A reward line for the entry of that title in the location's group.
    void UpdateEntry(const UIQuestRewardUpdate& update);
    // The quest's entries get the text tag and lose their reward lines.
    void MarkUnsolvable(const Name& questName, const std::string& textTag);
    void Clear();

    UITreeView& GetTree() { return tree; }
    UIScrollingText& GetDefaultMessage() { return defaultMessage; }
    bool ShowsDefaultMessage() const { return showingMessage; }

private:
    UITreeView tree;
    UIScrollingText defaultMessage;
    bool showingMessage = false;
};

} // namespace GAME
