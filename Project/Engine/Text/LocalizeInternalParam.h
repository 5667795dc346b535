#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {

class LocalizationManager;

// One parameter format item found in a localized text: '%', the kind's flags, the kind's
// type character, then the argument index in decimal ("%s0", "%+d1", "%.2f2", "%1a0").
// Parameters are made once, kept in banks and reused by every formatting call.
class InternalParam
{
public:
    enum Gender : int
    {
        GenderNone = -1,
        MasculineSingular = 0,
        MasculinePlural = 1,
        FeminineSingular = 2,
        FemininePlural = 3,
        NeuterSingular = 4,
        NeuterPlural = 5,
    };

    static constexpr unsigned kUnset = static_cast<unsigned>(-1);

    InternalParam() = default;
    virtual ~InternalParam();

    InternalParam(const InternalParam&) = delete;
    InternalParam& operator=(const InternalParam&) = delete;

    // Reads the format item from `position` (just after the '%'); the end position becomes
    // the one after the type character. False when the flags do not fit the kind.
    virtual bool Parse(const std::u16string& text, unsigned position) = 0;
    virtual std::u16string Format() const = 0;
    // Each kind takes only the value it stores; the others are ignored.
    virtual void Set(int value);
    virtual void Set(float value);
    virtual void Set(const std::u16string& text);
    virtual int GetType() const = 0;
    // Only the plain and capital string kinds keep a gender.
    virtual Gender GetGender() const;
    // The kind's initial values.
    virtual void Reset() = 0;

    // Positions 0, then the initial values.
    void Init();
    void SetStartPos(unsigned position) { startPos = position; }
    unsigned GetStartPos() const { return startPos; }
    void SetEndPos(unsigned position) { endPos = position; }
    unsigned GetEndPos() const { return endPos; }
    void SetIndex(int value) { index = value; }
    int GetIndex() const { return index; }

    // The number at `position` read the way the C library's wide atoi reads it (white space
    // skipped, a sign taken, 0 when there is no number, saturated on overflow); `position`
    // then moves over the decimal digits found right at it, and only those.
    static int ReadInt(const std::u16string& text, unsigned& position);
    // The gender of a text that begins with a tag such as "[fs]": -1 when the text does not
    // begin with '[' (end untouched) or the letters name no gender; `end` becomes the position
    // after the text's first ']' (0 when there is none).
    static Gender StringToGender(std::u16string_view text, unsigned& end);

protected:
    static bool CharacterAt(const std::u16string& text, unsigned position, char16_t character);
    static std::u16string CapitalizeFirst(std::u16string text);

    unsigned startPos = kUnset;
    unsigned endPos = kUnset;
    int index = -1;
};

// 's': a tagged text, shown without its gender tag.
class StringParam : public InternalParam
{
public:
    using InternalParam::Set;

    bool Parse(const std::u16string& text, unsigned position) override;
    std::u16string Format() const override;
    void Set(const std::u16string& text) override;
    int GetType() const override { return 0; }
    Gender GetGender() const override { return gender; }
    void Reset() override;
    virtual char16_t GetSymbol() const { return u's'; }

protected:
    std::u16string text;
    Gender gender = GenderNone;
};

// 'S': as 's', first character upper-cased.
class CapitalStringParam : public StringParam
{
public:
    std::u16string Format() const override;
    int GetType() const override { return 1; }
    char16_t GetSymbol() const override { return u'S'; }
};

// 'a': a text listing variants behind gender tags; shows the one that agrees with the gender
// of the parameter that took argument N (the number before the type character).
class GenderStringParam : public InternalParam
{
public:
    using InternalParam::Set;

    explicit GenderStringParam(const LocalizationManager* owner) : owner(owner) {}

    bool Parse(const std::u16string& text, unsigned position) override;
    std::u16string Format() const override;
    void Set(const std::u16string& text) override { this->text = text; }
    int GetType() const override { return 2; }
    void Reset() override;
    virtual char16_t GetSymbol() const { return u'a'; }

    int GetDependency() const { return dependency; }

protected:
    const LocalizationManager* owner;
    std::u16string text;
    int dependency = -1;
};

// 'A': as 'a', first character upper-cased.
class CapitalGenderStringParam : public GenderStringParam
{
public:
    using GenderStringParam::GenderStringParam;

    std::u16string Format() const override;
    int GetType() const override { return 3; }
    char16_t GetSymbol() const override { return u'A'; }
};

// 'f': a real with a precision (3 unless ".N" is given); '+' always shows the sign.
class FloatParam : public InternalParam
{
public:
    using InternalParam::Set;

    bool Parse(const std::u16string& text, unsigned position) override;
    std::u16string Format() const override;
    void Set(float value) override { this->value = value; }
    int GetType() const override { return 4; }
    void Reset() override;

private:
    float value = 0.0f;
    bool showSign = false;
    int precision = 3;
};

// 'd': a 32-bit integer; '+' shows a plus sign before values above 0.
class IntParam : public InternalParam
{
public:
    using InternalParam::Set;

    bool Parse(const std::u16string& text, unsigned position) override;
    std::u16string Format() const override;
    void Set(int value) override { this->value = value; }
    int GetType() const override { return 5; }
    void Reset() override;

private:
    int value = 0;
    bool showSign = false;
};

// 't': a literal UTF-16 text.
class TextParam : public InternalParam
{
public:
    using InternalParam::Set;

    bool Parse(const std::u16string& text, unsigned position) override;
    std::u16string Format() const override { return text; }
    void Set(const std::u16string& text) override { this->text = text; }
    int GetType() const override { return 6; }
    void Reset() override { text.clear(); }

private:
    std::u16string text;
};

// The preallocated parameters of one kind, handed out in turn and taken back all at once.
class ParamBank
{
public:
    static constexpr unsigned kSize = 32;

    // `owner` is what gender parameters ask for the parameter they agree with.
    ParamBank(char16_t symbol, const LocalizationManager* owner);
    virtual ~ParamBank();

    ParamBank(const ParamBank&) = delete;
    ParamBank& operator=(const ParamBank&) = delete;

    // The next unused parameter, initialised; null once all of them are in use.
    virtual InternalParam* GetNext();
    // Every parameter becomes unused again.
    void Clear() { count = 0; }
    unsigned GetCount() const { return count; }
    char16_t GetSymbol() const { return symbol; }

    // A parameter of the kind of a type character; null for other characters.
    static std::unique_ptr<InternalParam> CreateParam(char16_t symbol, const LocalizationManager* owner);

private:
    char16_t symbol;
    unsigned count = 0;
    std::array<std::unique_ptr<InternalParam>, kSize> params;
};

} // namespace GAME
