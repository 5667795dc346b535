#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace GAME {

// One argument of a localized text, with its type. A table text (which a mod may replace)
// decides which argument each parameter takes and of what kind; because every argument
// carries its type and the list its length, a parameter can only take an argument that was
// passed and is of its kind.
//
// Kinds: an integer ('d'), a real ('f'), a narrow tag to localize ('s', 'S', 'a', 'A'), a
// UTF-16 text ('t'), and a null pointer, which stands for an absent tag or text.
// Texts are referred to, not copied: an argument lives no longer than the call it is made for.
class LocalizeArgument
{
public:
    enum class Kind { Integer, Real, Tag, Text, Null };

    LocalizeArgument(std::nullptr_t) : kind(Kind::Null) {}
    LocalizeArgument(const char* tag) : kind(tag != nullptr ? Kind::Tag : Kind::Null), tag(tag) {}
    LocalizeArgument(const std::string& tag) : kind(Kind::Tag), tag(tag.c_str()) {}
    LocalizeArgument(const char16_t* text)
        : kind(text != nullptr ? Kind::Text : Kind::Null),
          text(text != nullptr ? std::u16string_view(text) : std::u16string_view())
    {
    }
    LocalizeArgument(const std::u16string& text) : kind(Kind::Text), text(text) {}
    LocalizeArgument(std::u16string_view text) : kind(Kind::Text), text(text) {}
    // Floats arrive here too, as they would through a variable argument list.
    LocalizeArgument(double value) : kind(Kind::Real), real(value) {}
    // Any integer, taken as its low 32 bits like a 32-bit argument slot.
    template <std::integral T>
    LocalizeArgument(T value) : kind(Kind::Integer), integer(static_cast<int32_t>(value))
    {
    }
    template <typename T>
        requires std::is_enum_v<T>
    LocalizeArgument(T value) : kind(Kind::Integer), integer(static_cast<int32_t>(value))
    {
    }

    Kind GetKind() const { return kind; }
    int32_t GetInteger() const { return integer; }
    double GetReal() const { return real; }
    // Null unless the kind is Tag.
    const char* GetTag() const { return kind == Kind::Tag ? tag : nullptr; }
    // Empty unless the kind is Text.
    std::u16string_view GetText() const { return kind == Kind::Text ? text : std::u16string_view(); }

private:
    Kind kind;
    int32_t integer = 0;
    double real = 0.0;
    const char* tag = nullptr;
    std::u16string_view text;
};

// The arguments of one call: a view of an array and its length.
class LocalizeArgumentList
{
public:
    LocalizeArgumentList() = default;
    LocalizeArgumentList(const LocalizeArgument* arguments, unsigned count)
        : arguments(arguments), count(arguments != nullptr ? count : 0)
    {
    }

    unsigned GetCount() const { return count; }
    // Null past the end.
    const LocalizeArgument* Get(unsigned index) const { return index < count ? &arguments[index] : nullptr; }

private:
    const LocalizeArgument* arguments = nullptr;
    unsigned count = 0;
};

} // namespace GAME
