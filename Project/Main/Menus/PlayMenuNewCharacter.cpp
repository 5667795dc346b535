/*
 * Turns the text of a name box into a name and decides whether a character may be made from it.
 * OnNameChanged keeps a trimmed copy in typedName; Check and Create read only that copy, so the
 * box text has to be passed in before either is called. Create runs Check itself and goes on to
 * the application and the list only when no message comes back.
 */
#include "Main/Menus/PlayMenuNewCharacter.h"

#include "Engine/Framework/GameInfo.h"
#include "Main/App/Game.h"
#include "Main/Menus/PlayMenuCharacterList.h"

namespace GAME {

const PlayMenuTunicColor PlayMenuNewCharacter::kTunicColors[kTunicColorCount] = {
    {"White", 1.0f, 1.0f, 1.0f},
    {"Tan", 0.64f, 0.43f, 0.26f},
    {"Light Blue", 0.4f, 0.55f, 0.55f},
    {"Grey", 0.46f, 0.46f, 0.46f},
    {"Rose", 0.6f, 0.24f, 0.24f},
};

std::u16string PlayMenuNewCharacter::OnNameChanged(const std::u16string& boxText)
{
    std::u16string text = boxText;
    for (char16_t& unit : text)
        if (unit == u'\t')
            unit = u' ';
    // For "  Ann " first is 2 and the last non-space is 4, so substr(2, 3) gives "Ann". A box of
    // spaces alone has no first, and the name becomes empty.
    const size_t first = text.find_first_not_of(u' ');
    typedName = first == std::u16string::npos ? std::u16string()
                                              : text.substr(first, text.find_last_not_of(u' ') - first + 1);
    // The untrimmed text goes back, so a space typed after one word is still there when the next
    // word follows.
    return text;
}

std::string PlayMenuNewCharacter::Check(const PlayMenuCharacterList& list) const
{
    if (typedName.empty())
        return "tagMenuError07";
    if (list.NameExists(typedName))
        return "tagMenuError38";
    return std::string();
}

std::string PlayMenuNewCharacter::Create(PlayMenuCharacterList& list, const GameInfo& info, bool campaign) const
{
    std::string message = Check(list);
    if (!message.empty())
        return message;
    // Gender 1 makes class variant 0 (the warrior), gender 0 variant 2 (the
    // sorceress); the application takes a value other than 0 or 1 as the class.
    if (gGame != nullptr)
        gGame->CreateCharacterFromMenu(typedName, info.GetGender() ? PlayerCharacterClassWarrior
                                                                   : PlayerCharacterClassSorceress,
                                       campaign, info.GetTunicColorIndex(), GameDifficultyNormal);
    list.Rescan(campaign, typedName);
    return std::string();
}

} // namespace GAME
