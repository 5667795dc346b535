#pragma once

#include <string>

namespace GAME {

class GameInfo;
class PlayMenuCharacterList;

// One tunic colour of the new-character window: its shown text and colour.
struct PlayMenuTunicColor
{
    const char* text;
    float red, green, blue;
};

// What the new-character window decides, apart from its controls: the typed
// name and the creation.
class PlayMenuNewCharacter
{
public:
    static constexpr int kTunicColorCount = 5;
    static const PlayMenuTunicColor kTunicColors[kTunicColorCount];
    static constexpr int kMaxNameLength = 14;

    // A change of the name box: the box's text with every tab made a space
    // (to be written back into the box); the typed name becomes that text
    // without spaces at either end.
    std::u16string OnNameChanged(const std::u16string& boxText);
    const std::u16string& GetTypedName() const { return typedName; }
    void Clear() { typedName.clear(); }
    // Create is shown only for a name.
    bool IsCreateVisible() const { return !typedName.empty(); }

    // The message a Create press gets instead of a character: "tagMenuError07"
    // for no name, "tagMenuError38" for a listed name in any letter case;
    // empty when the character may be made.
    std::string Check(const PlayMenuCharacterList& list) const;
    // Check, then the character saved through the application (gender and
    // tunic from the information) and the list rescanned with it selected.
    // The message tag, or empty when it was made.
    std::string Create(PlayMenuCharacterList& list, const GameInfo& info, bool campaign) const;

private:
    std::u16string typedName;
};

} // namespace GAME
