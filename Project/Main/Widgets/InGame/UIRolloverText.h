#pragma once

#include <string>

#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

class InGameUI;

// A rollover's lines made from localized tags and numbers, read from a record
// (rolloverStyle, Line1FormatTag, Line1FormatTag2, Line1Tag, Line1Style).
// Windows make one, load it, give it their in-game UI and set its values
// before each request.
class UIRolloverText
{
public:
    UIRolloverText() = default;
    virtual ~UIRolloverText() = default;

    // An empty name reads nothing.
    virtual void LoadFromRecord(const std::string& recordName);
    // Sets the request's style record and appends the lines.
    virtual void FillRollover(UIRolloverRequest& request);
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }

    std::string Line1FormatTag;
    std::string Line1FormatTag2;
    std::string Line1Tag;
    std::string Line1Style;
    std::string rolloverStyle;

protected:
    // The first line, in Line1Style without the wrap flag.
    void AppendFirstLine(UIRolloverRequest& request, const std::u16string& text) const;
    // Reads the keys of this class from the record's table.
    void ReadKeys(const std::string& recordName);

    InGameUI* inGameUI = nullptr;
};

// Rollover texts with numbers; owners set the values directly.
class UINumbersRolloverText : public UIRolloverText
{
public:
    float value1 = 0.0f;
    float value2 = 0.0f;
};

// Line1FormatTag with the two values as integers.
class UINumberPairRolloverText : public UINumbersRolloverText
{
public:
    void FillRollover(UIRolloverRequest& request) override;
};

// Line1FormatTag with the three values as integers.
class UINumberTripleRolloverText : public UINumbersRolloverText
{
public:
    void FillRollover(UIRolloverRequest& request) override;

    float value3 = 0.0f;
};

// Line1FormatTag with the two values grouped by thousands; with the flag,
// Line1FormatTag2 with them as plain integers.
class UIGroupedNumberRolloverText : public UINumbersRolloverText
{
public:
    void FillRollover(UIRolloverRequest& request) override;

    bool useSecondFormat = false;
};

// A first line and a second, wrapping line (Line2Tag in Line2Style); a long
// second line makes the panel as wide as its style's sample of it.
class UIRolloverText2 : public UIRolloverText
{
public:
    void LoadFromRecord(const std::string& recordName) override;
    // Nothing at all without Line1FormatTag; no second line without Line2Tag.
    void FillRollover(UIRolloverRequest& request) override;

    // The text cut at the space nearest to the style's minimum characters
    // (plus one character); false without an in-game UI, HUD, style or
    // minimum, or for a text no longer than the minimum.
    bool MakeSampleText(const std::u16string& text, std::u16string& sample) const;

    std::string Line2Tag;
    std::string Line2Style;

protected:
    // Appends the second line (the subclasses add it even without Line2Tag).
    void AppendSecondLine(UIRolloverRequest& request) const;
};

// The first line names the key bound to the action.
class UIHotkeyRolloverText : public UIRolloverText2
{
public:
    void FillRollover(UIRolloverRequest& request) override;
    void SetAction(int value) { action = value; }

    int32_t action = 0;
};

// The first line with one integer value.
class UIValueRolloverText : public UIRolloverText2
{
public:
    void FillRollover(UIRolloverRequest& request) override;

    float value = 0.0f;
};

// The first line with the value as a real number.
class UIRealValueRolloverText : public UIValueRolloverText
{
public:
    void FillRollover(UIRolloverRequest& request) override;
};

// Two integer values; a second value of 0 uses Line1FormatTag2 and the first
// value alone.
class UIValuePairRolloverText : public UIValueRolloverText
{
public:
    void FillRollover(UIRolloverRequest& request) override;

    float secondValue = 0.0f;

protected:
    virtual std::u16string FormatFirstLine() const;
};

// As the value pair, with both values as real numbers.
class UIRealValuePairRolloverText : public UIValuePairRolloverText
{
protected:
    std::u16string FormatFirstLine() const override;
};

// The integer written with ',' between groups of three digits, no decimals.
std::u16string FormatGroupedNumber(int value);

// The display name of a key code from our own key table; empty for none.
std::u16string GetKeyDisplayName(int keyCode);

} // namespace GAME
