/*
 * Parses the format items of a localized text and renders their values. A ParamBank hands out a
 * parameter made in advance, Parse reads its flags and notes where the item ends, Set stores the
 * argument, and Format returns the text to show. GetNext must come before Parse, because Parse
 * only overrides the defaults that GetNext restores. Two parameters can be linked by gender: a
 * string kind takes its gender from the tag at the front of its value, and a gender kind asks for
 * it through its owner while formatting, so the governing value must be set by then.
 */
#include "Engine/Text/LocalizeInternalParam.h"

#include <charconv>
#include <cmath>
#include <climits>

#include "Engine/Core/Utility.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {
namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The white space the C library's wide atoi passes over.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Each char becomes one UTF-16 unit with no decoding, which is enough for the ASCII digits, signs
// and points of formatted numbers.
std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// A real formatted into at most this many characters, like the fixed buffer it replaces.
constexpr unsigned kMaxRealLength = 63;
// Precisions above this would be cut at kMaxRealLength anyway.
constexpr int kMaxPrecision = 64;

} // namespace

InternalParam::~InternalParam() = default;

void InternalParam::Set(int)
{
}

void InternalParam::Set(float)
{
}

void InternalParam::Set(const std::u16string&)
{
}

// A gender kind governed by a parameter without a gender, such as a number, gets GenderNone here
// and falls back to MasculineSingular.
InternalParam::Gender InternalParam::GetGender() const
{
    return GenderNone;
}

// Clears what an earlier use left behind, such as a plus flag or a precision. The index keeps its
// old value.
void InternalParam::Init()
{
    startPos = 0;
    endPos = 0;
    Reset();
}

int InternalParam::ReadInt(const std::u16string& text, unsigned& position)
{
    size_t at = position;
    while (at < text.size() && IsWhiteSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
    {
        negative = text[at] == u'-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
    {
        // Once the value has passed the int range, further digits are read but not added, so a
        // long run of digits cannot overflow the long long before the clamp below.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[at] - u'0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;

    // Moves from the original position, not from `at`: "12f" leaves it on 'f', while "+5" yields 5
    // and leaves it on the '+'.
    while (position < text.size() && IsDigit(text[position]))
        ++position;
    return static_cast<int>(value);
}

InternalParam::Gender InternalParam::StringToGender(std::u16string_view text, unsigned& end)
{
    if (text.empty() || text[0] != u'[')
        return GenderNone;

    size_t close = text.find(u']');
    // Set before the letters are checked, so a tag with unknown letters still tells the caller
    // where it ends. For "[fs]Sword" the ']' is at 3 and end becomes 4.
    end = close == std::u16string_view::npos ? 0 : static_cast<unsigned>(close + 1);

    static const struct
    {
        char16_t first;
        char16_t second;
        Gender gender;
    } kGenders[] = {
        {u'm', u's', MasculineSingular}, {u'm', u'p', MasculinePlural},
        {u'f', u's', FeminineSingular},  {u'f', u'p', FemininePlural},
        {u'n', u's', NeuterSingular},    {u'n', u'p', NeuterPlural},
    };
    if (text.size() < 3)
        return GenderNone;
    for (const auto& entry : kGenders)
    {
        if (text[1] == entry.first && text[2] == entry.second)
            return entry.gender;
    }
    return GenderNone;
}

bool InternalParam::CharacterAt(const std::u16string& text, unsigned position, char16_t character)
{
    return position < text.size() && text[position] == character;
}

std::u16string InternalParam::CapitalizeFirst(std::u16string text)
{
    // As the C library's toupper without a locale: only a to z change.
    if (!text.empty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = static_cast<char16_t>(text[0] - u'a' + u'A');
    return text;
}

// --- 's' and 'S' ---

bool StringParam::Parse(const std::u16string& source, unsigned position)
{
    bool matched = CharacterAt(source, position, GetSymbol());
    endPos = position + 1;
    return matched;
}

std::u16string StringParam::Format() const
{
    return text;
}

// "[fs] Sword" stores FeminineSingular and "Sword". A text whose tag names no gender is kept
// whole, brackets included.
void StringParam::Set(const std::u16string& value)
{
    unsigned end = 0;
    gender = StringToGender(value, end);
    if (gender == GenderNone)
    {
        text = value;
        return;
    }
    size_t start = end;
    while (start < value.size() && value[start] == u' ')
        ++start;
    text = value.substr(start);
}

void StringParam::Reset()
{
    text.clear();
    gender = GenderNone;
}

// The tag is already gone from the stored text, so "[fs]sword" gives "Sword".
std::u16string CapitalStringParam::Format() const
{
    return CapitalizeFirst(StringParam::Format());
}

// --- 'a' and 'A' ---

bool GenderStringParam::Parse(const std::u16string& source, unsigned position)
{
    // "1a" gives dependency 1. With no number before the type character ReadInt returns 0, so the
    // item then depends on argument 0.
    dependency = ReadInt(source, position);
    bool matched = CharacterAt(source, position, GetSymbol());
    endPos = position + 1;
    return matched;
}

std::u16string GenderStringParam::Format() const
{
    if (text.empty() || text[0] != u'[')
        return text;

    const InternalParam* governing =
        owner != nullptr ? owner->GetInternalParam(static_cast<unsigned>(dependency)) : nullptr;
    if (governing == nullptr)
        return u"Invalid Dependency.." + text;

    Gender wanted = governing->GetGender();
    if (wanted == GenderNone)
        wanted = MasculineSingular;

    // Walks the variants until one has the wanted gender. In "[ms]Le [fs]La", masculine singular
    // gives "Le" and feminine singular gives "La".
    size_t tag = text.find(u'[');
    while (tag != std::u16string::npos)
    {
        unsigned end = 0;
        Gender gender = StringToGender(std::u16string_view(text).substr(tag), end);
        if (gender == wanted)
        {
            size_t start = tag + end;
            while (start < text.size() && text[start] == u' ')
                ++start;
            // A tag without ']' leaves start on its own '['; searching from tag + 1 keeps that
            // bracket from being taken for the next variant.
            size_t next = text.find(u'[', start > tag ? start : tag + 1);
            if (next == std::u16string::npos)
                return text.substr(start);
            // Blanks before the next tag only separate variants and are dropped; the last variant
            // keeps its trailing blanks.
            size_t stop = next;
            while (stop > start && text[stop - 1] == u' ')
                --stop;
            return text.substr(start, stop - start);
        }
        // Goes on past the closing bracket, or by one character when there is none, so the loop
        // always moves forward.
        tag = text.find(u'[', end != 0 ? tag + end : tag + 1);
    }
    return text + u" - Gender not found.";
}

void GenderStringParam::Reset()
{
    text.clear();
    dependency = -1;
}

std::u16string CapitalGenderStringParam::Format() const
{
    return CapitalizeFirst(GenderStringParam::Format());
}

// --- 'f' ---

bool FloatParam::Parse(const std::u16string& source, unsigned position)
{
    // The flags have a fixed order, sign before precision: "+.2f" sets showSign and precision 2. A
    // point with no digits after it gives precision 0.
    if (CharacterAt(source, position, u'+'))
    {
        showSign = true;
        ++position;
    }
    if (CharacterAt(source, position, u'.'))
    {
        ++position;
        precision = ReadInt(source, position);
    }
    bool matched = CharacterAt(source, position, u'f');
    endPos = position + 1;
    return matched;
}

std::u16string FloatParam::Format() const
{
    int digits = precision < 0 ? 0 : (precision > kMaxPrecision ? kMaxPrecision : precision);
    // Written without the process locale, so the decimal point is always '.'.
    char buffer[128];
    char* out = buffer;
    double number = value;
    // to_chars writes a minus but never a plus. The sign bit is tested rather than the value, so
    // 0.0 gets a '+' and -0.0 does not.
    if (showSign && !std::signbit(number))
        *out++ = '+';
    // The buffer holds the longest result: a sign, 39 integer digits for the largest float, the
    // point and 64 decimals make 105 characters.
    auto result = std::to_chars(out, buffer + sizeof(buffer), number, std::chars_format::fixed, digits);
    if (result.ec != std::errc())
        return std::u16string();
    std::string_view written(buffer, static_cast<size_t>(result.ptr - buffer));
    if (written.size() > kMaxRealLength)
        written = written.substr(0, kMaxRealLength);
    return Widen(written);
}

void FloatParam::Reset()
{
    value = 0.0f;
    showSign = false;
    precision = 3;
}

// --- 'd' ---

bool IntParam::Parse(const std::u16string& source, unsigned position)
{
    if (CharacterAt(source, position, u'+'))
    {
        showSign = true;
        ++position;
    }
    bool matched = CharacterAt(source, position, u'd');
    endPos = position + 1;
    return matched;
}

std::u16string IntParam::Format() const
{
    std::u16string formatted = Widen(IntToString(value));
    // Zero stays unsigned here, unlike in FloatParam: 5 gives "+5", 0 gives "0".
    if (showSign && value > 0)
        formatted.insert(formatted.begin(), u'+');
    return formatted;
}

void IntParam::Reset()
{
    value = 0;
    showSign = false;
}

// --- 't' ---

bool TextParam::Parse(const std::u16string& source, unsigned position)
{
    bool matched = CharacterAt(source, position, u't');
    endPos = position + 1;
    return matched;
}

// --- banks ---

ParamBank::ParamBank(char16_t symbol, const LocalizationManager* owner) : symbol(symbol)
{
    // A symbol of no known kind fills the bank with nulls, and GetNext then returns null from the
    // first call.
    for (auto& param : params)
        param = CreateParam(symbol, owner);
}

ParamBank::~ParamBank() = default;

// The bank keeps ownership. After Clear the same objects are handed out again from the first, so a
// pointer obtained earlier must not be used across a Clear.
InternalParam* ParamBank::GetNext()
{
    if (count >= kSize || params[count] == nullptr)
        return nullptr;
    InternalParam* param = params[count].get();
    // Initialised when handed out, which is why Clear only has to set the count back to 0.
    param->Init();
    ++count;
    return param;
}

std::unique_ptr<InternalParam> ParamBank::CreateParam(char16_t symbol, const LocalizationManager* owner)
{
    // Case matters: 's' and 'S' are separate kinds. Only the two gender kinds keep the owner
    // pointer, which must stay valid while they format.
    switch (symbol)
    {
    case u's':
        return std::make_unique<StringParam>();
    case u'S':
        return std::make_unique<CapitalStringParam>();
    case u'a':
        return std::make_unique<GenderStringParam>(owner);
    case u'A':
        return std::make_unique<CapitalGenderStringParam>(owner);
    case u'f':
        return std::make_unique<FloatParam>();
    case u'd':
        return std::make_unique<IntParam>();
    case u't':
        return std::make_unique<TextParam>();
    default:
        return nullptr;
    }
}

} // namespace GAME
