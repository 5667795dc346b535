/*
 * Fills rollover requests with one or two localized lines whose tags and styles are read from a
 * record. The FillRollover variants set the style record, format the first line from a tag and
 * their current values, and some add a second line through AppendSecondLine. That step may also
 * supply a sample text, from which the panel later takes the width for wrapping. The helpers at
 * the top group digits, name keys and turn null localized texts into empty ones.
 */
#include "Main/Widgets/InGame/UIRolloverText.h"

#include <cmath>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIRollover.h"

namespace GAME {

namespace {

// The sample keeps the space it was cut at and one character more.
constexpr size_t kSampleTail = 2;

// A std::u16string must not be built from a null pointer, so null becomes an empty text.
std::u16string Localized(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Towards zero, as the captions show whole numbers.
int Whole(float value) { return static_cast<int>(value); }

// Key names by engine key code (the keyboard's scan codes, then the extended
// keys from 106 and the mouse's wheel and middle button).
const char16_t* const kKeyNames[] = {
    u"", u"Esc", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-", u"=", u"Backspace", u"Tab",
    u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[", u"]", u"Enter", u"Left Ctrl", u"A", u"S",
    u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'", u"`", u"Left Shift", u"\\", u"Z", u"X", u"C", u"V",
    u"B", u"N", u"M", u",", u".", u"/", u"Right Shift", u"Keypad *", u"Left Alt", u"Space", u"Caps Lock", u"F1",
    u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"Num Lock", u"Scroll Lock", u"Keypad 7",
    u"Keypad 8", u"Keypad 9", u"Keypad -", u"Keypad 4", u"Keypad 5", u"Keypad 6", u"Keypad +", u"Keypad 1",
    u"Keypad 2", u"Keypad 3", u"Keypad 0", u"Keypad .", u"", u"", u"< >", u"F11", u"F12", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
    // 106
    u"Keypad Enter", u"Right Ctrl", u"Mute", u"Calculator", u"Play", u"Stop", u"Volume Down", u"Volume Up",
    u"Web Home", u"", u"Keypad /", u"Print Screen", u"Right Alt", u"Pause", u"Home", u"Up", u"Page Up", u"Left",
    u"Right", u"End", u"Down", u"Page Down", u"Insert", u"Delete", u"Left Windows", u"Right Windows", u"Menu",
    u"Power", u"Sleep", u"", u"Web Search", u"Web Favorites", u"Web Refresh", u"Web Stop", u"Web Forward",
    u"Web Back", u"My Computer", u"Mail", u"Media Select",
    // 145
    u"Wheel Up", u"Wheel Down", u"Middle Mouse",
};
// GetKeyDisplayName checks a code against kNumKeys alone, so the table must have exactly that many
// entries. A forgotten comma would join two names into one and shift all the later ones; this
// stops the build when the count is off.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == KeyBindingMap::kNumKeys, "one name per key code");

} // namespace

// Puts a comma before each group of three digits counted from the right: 1234567 gives 1,234,567.
// The sign is kept apart from the digits, since counting it would turn -123 into -,123.
std::u16string FormatGroupedNumber(int value)
{
    const bool negative = value < 0;
    // Through 64 bits so that the smallest integer has a magnitude too.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    std::u16string grouped;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // The test on i keeps a comma from leading a number whose length is a multiple of three,
        // such as 123.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += static_cast<char16_t>(digits[i]);
    }
    return negative ? u"-" + grouped : grouped;
}

// Gives an empty text for zero, for codes outside the table and for codes whose entry is blank, so
// callers can put the result straight into a format.
std::u16string GetKeyDisplayName(int keyCode)
{
    if (keyCode <= 0 || keyCode >= KeyBindingMap::kNumKeys)
        return std::u16string();
    return kKeyNames[keyCode];
}

void UIRolloverText::LoadFromRecord(const std::string& recordName) { ReadKeys(recordName); }

void UIRolloverText::ReadKeys(const std::string& recordName)
{
    // An empty name leaves the fields as they are.
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    rolloverStyle = table.GetValue("rolloverStyle", "");
    Line1FormatTag = table.GetValue("Line1FormatTag", "");
    Line1FormatTag2 = table.GetValue("Line1FormatTag2", "");
    Line1Tag = table.GetValue("Line1Tag", "");
    Line1Style = table.GetValue("Line1Style", "");
}

void UIRolloverText::AppendFirstLine(UIRolloverRequest& request, const std::u16string& text) const
{
    // Without the wrapping flag, so this line stays whole and the panel is at least as wide as it.
    request.lines.emplace_back(Line1Style, text, false, 0);
}

void UIRolloverText::FillRollover(UIRolloverRequest& request)
{
    // Replaces the request's default record even when this one is empty; the panel then has no
    // style, and so no frame and no style delay.
    request.styleRecord = rolloverStyle;
    AppendFirstLine(request,
                    Localized(LocalizationManager::Instance()->Localize(Line1FormatTag.c_str(), Line1Tag)));
}

void UINumberPairRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    // Both values lose their fraction, so 99.9 is shown as 99.
    AppendFirstLine(request, Localized(LocalizationManager::Instance()->Localize(Line1FormatTag.c_str(),
                                                                                 Whole(value1), Whole(value2))));
}

void UINumberTripleRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    AppendFirstLine(request, Localized(LocalizationManager::Instance()->Localize(
                                 Line1FormatTag.c_str(), Whole(value1), Whole(value2), Whole(value3))));
}

void UIGroupedNumberRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    LocalizationManager* localization = LocalizationManager::Instance();
    // The second format receives plain integers and the first receives texts that are already
    // grouped: 12345.6 goes in as 12345 or as 12,345. The placeholders of each format text have to
    // suit its kind of argument.
    if (useSecondFormat)
        AppendFirstLine(request,
                        Localized(localization->Localize(Line1FormatTag2.c_str(), Whole(value1), Whole(value2))));
    else
        AppendFirstLine(request, Localized(localization->Localize(Line1FormatTag.c_str(),
                                                                  FormatGroupedNumber(Whole(value1)),
                                                                  FormatGroupedNumber(Whole(value2)))));
}

void UIRolloverText2::LoadFromRecord(const std::string& recordName)
{
    ReadKeys(recordName);
    if (recordName.empty())
        return;
    // ReadKeys has already loaded the record's file, so the table is only fetched here.
    const LoadTable& table = ObjectManager::Get()->GetLoadTable(recordName);
    Line2Tag = table.GetValue("Line2Tag", "");
    Line2Style = table.GetValue("Line2Style", "");
}

void UIRolloverText2::FillRollover(UIRolloverRequest& request)
{
    // Adds nothing without a format, and a request that ends up with no lines hides the rollover.
    if (Line1FormatTag.empty())
        return;
    UIRolloverText::FillRollover(request);
    if (!Line2Tag.empty())
        AppendSecondLine(request);
}

// Cuts a sample that ends near the style's minimum character count, at the closer of the two
// spaces around it. The sample is only measured, never shown. Returns false, leaving the line
// unwrapped, when there is no rollover to ask, the style sets no minimum or the text is no longer
// than it.
bool UIRolloverText2::MakeSampleText(const std::u16string& text, std::u16string& sample) const
{
    if (inGameUI == nullptr || inGameUI->GetPlayerHud() == nullptr || inGameUI->GetPlayerHud()->GetRollover() == nullptr)
        return false;
    // Loads the style if this is its first use, so the minimum is known before the panel itself
    // asks for the style.
    const UIRolloverStyle* style = inGameUI->GetPlayerHud()->GetRollover()->FindStyle(rolloverStyle);
    if (style == nullptr || style->minCharacters <= 0)
        return false;
    const size_t minimum = static_cast<size_t>(style->minCharacters);
    if (text.size() <= minimum)
        return false;
    // The search backwards starts at the minimum and the one forwards does too, so neither
    // unsigned subtraction below can go under zero. With no space before, the text's start counts;
    // with none after, its end.
    const size_t before = text.rfind(u' ', minimum);
    const size_t spaceBefore = before != std::u16string::npos ? before : 0;
    const size_t after = text.find(u' ', minimum);
    const size_t spaceAfter = after != std::u16string::npos ? after : text.size();
    // With a minimum of 20, spaces at 18 and 25 are 2 and 5 away, so the sample is 18 + 2 = 20
    // characters long. Spaces at 15 and 22 give 22 + 2 = 24. A tie takes the later space.
    const size_t length = minimum - spaceBefore < spaceAfter - minimum ? spaceBefore + kSampleTail
                                                                       : spaceAfter + kSampleTail;
    sample = text.substr(0, length);
    // Cut past the end: filled up to the length.
    sample.resize(length, u'\0');
    return true;
}

void UIRolloverText2::AppendSecondLine(UIRolloverRequest& request) const
{
    const std::u16string text =
        Localized(LocalizationManager::Instance()->Localize("SimpleStringFormat", Line2Tag.c_str()));
    std::u16string sample;
    if (MakeSampleText(text, sample))
    {
        // Measured in the second line's own style, so that the width suits the text that will be
        // wrapped to it.
        request.sampleText = sample;
        request.sampleStyle = Line2Style;
        request.widthMode = UIRolloverRequest::WidthSample;
    }
    // The flag lets the panel break this line, and it is set only when a width mode that wraps was
    // chosen. Otherwise the line stays whole and counts towards the widest one.
    request.lines.emplace_back(Line2Style, text, request.widthMode == UIRolloverRequest::WidthSample, 0);
}

void UIHotkeyRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    // Without the in-game interface the key is 0, which has an empty name, so the line is still
    // made but names no key.
    const int key = inGameUI != nullptr ? inGameUI->GetKeyBindings().GetKey(action, 0) : 0;
    AppendFirstLine(request, Localized(LocalizationManager::Instance()->Localize(Line1FormatTag.c_str(), Line1Tag,
                                                                                 GetKeyDisplayName(key))));
    AppendSecondLine(request);
}

void UIValueRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    // Cut towards zero: 7.9 is shown as 7 and -0.5 as 0.
    AppendFirstLine(request, Localized(LocalizationManager::Instance()->Localize(Line1FormatTag.c_str(), Line1Tag,
                                                                                 Whole(value))));
    AppendSecondLine(request);
}

void UIRealValueRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    // Passed as a double, so the fraction that UIValueRolloverText drops reaches the format.
    AppendFirstLine(request, Localized(LocalizationManager::Instance()->Localize(Line1FormatTag.c_str(), Line1Tag,
                                                                                 static_cast<double>(value))));
    AppendSecondLine(request);
}

void UIValuePairRolloverText::FillRollover(UIRolloverRequest& request)
{
    request.styleRecord = rolloverStyle;
    AppendFirstLine(request, FormatFirstLine());
    AppendSecondLine(request);
}

// Picks the format by the second value: the first tag takes both numbers, the second tag only the
// first one. The test comes before the fraction is cut, so a second value of 0.4 still chooses the
// two-number format and appears there as 0.
std::u16string UIValuePairRolloverText::FormatFirstLine() const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (secondValue != 0.0f)
        return Localized(localization->Localize(Line1FormatTag.c_str(), Line1Tag, Whole(value), Whole(secondValue)));
    return Localized(localization->Localize(Line1FormatTag2.c_str(), Line1Tag, Whole(value)));
}

// The same choice between the two tags, with the fractions kept.
std::u16string UIRealValuePairRolloverText::FormatFirstLine() const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (secondValue != 0.0f)
        return Localized(localization->Localize(Line1FormatTag.c_str(), Line1Tag, static_cast<double>(value),
                                                static_cast<double>(secondValue)));
    return Localized(localization->Localize(Line1FormatTag2.c_str(), Line1Tag, static_cast<double>(value)));
}

} // namespace GAME
