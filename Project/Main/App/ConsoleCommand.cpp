/*
 * Turns the argument strings of a console line into one typed call. The constructor that is picked
 * fills one alternative of the operation variant, and that alternative is the command's kind.
 * Execute switches on the kind, checks the number of arguments, converts them and hands them to
 * Call, so a refused line has had no effect. The key table is independent of the commands and is
 * read by GetKeyCodeFromName.
 */
#include "Main/App/ConsoleCommand.h"

#include <cstdlib>
#include <utility>

#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

// Bool arguments are case-sensitive: "True" does not fit.
bool ParseBool(const std::string& text, bool& value)
{
    // The value is written only on a match, so the result has to be tested before the value is
    // used. "1", "0" and "TRUE" are refused.
    if (text == "true") {
        value = true;
        return true;
    }
    if (text == "false") {
        value = false;
        return true;
    }
    return false;
}

// Text that is not a number gives 0, as atoi does.
int ParseInt(const std::string& text) { return std::atoi(text.c_str()); }

// Invoking an empty std::function throws std::bad_function_call; the test turns that into doing
// nothing.
template <class Function, class... Arguments>
void Call(const Function& function, Arguments&&... arguments)
{
    if (function)
        function(std::forward<Arguments>(arguments)...);
}

struct KeyName
{
    const char* name;
    int code;
};

// Names have to stay unique regardless of case, because the lookup takes the first match. No entry
// may use code 0, which stands for "no key".
constexpr KeyName kKeyNames[] = {
    {"a", 30},         {"b", 48},           {"c", 46},         {"d", 32},        {"e", 18},
    {"f", 33},         {"g", 34},           {"h", 35},         {"i", 23},        {"j", 36},
    {"k", 37},         {"l", 38},           {"m", 50},         {"n", 49},        {"o", 24},
    {"p", 25},         {"q", 16},           {"r", 19},         {"s", 31},        {"t", 20},
    {"u", 22},         {"v", 47},           {"w", 17},         {"x", 45},        {"y", 21},
    {"z", 44},         {"0", 11},           {"1", 2},          {"2", 3},         {"3", 4},
    {"4", 5},          {"5", 6},            {"6", 7},          {"7", 8},         {"8", 9},
    {"9", 10},         {"-", 12},           {"=", 13},         {"[", 26},        {"]", 27},
    {";", 39},         {"'", 40},           {",", 51},         {".", 52},        {"/", 53},
    {"\\", 14},        {"accentgrave", 41}, {"add", 78},       {"subtract", 74}, {"multiply", 55},
    {"divide", 116},   {"delete", 129},     {"left", 123},     {"up", 121},      {"right", 124},
    {"down", 126},     {"pageup", 122},     {"pagedown", 127}, {"lcontrol", 29}, {"rcontrol", 107},
    {"lshift", 42},    {"rshift", 54},      {"lalt", 56},      {"ralt", 118},    {"capslock", 58},
    {"space", 57},     {"tab", 15},         {"enter", 28},     {"escape", 1},    {"pause", 119},
    {"printscreen", 117}, {"f1", 59},       {"f2", 60},        {"f3", 61},       {"f4", 62},
    {"f5", 63},        {"f6", 64},          {"f7", 65},        {"f8", 66},       {"f9", 67},
    {"f10", 68},       {"f11", 85},         {"f12", 86},
};

} // namespace

// In the initializers std::move(operation) names the parameter, which hides the member. Its type
// selects the variant's alternative and so fixes the kind for the command's lifetime.
ConsoleCommand::ConsoleCommand(std::string helpText, NoneOperation operation)
    : helpText(std::move(helpText)), operation(std::move(operation))
{
}

ConsoleCommand::ConsoleCommand(std::string helpText, BoolOperation operation)
    : helpText(std::move(helpText)), operation(std::move(operation))
{
}

ConsoleCommand::ConsoleCommand(std::string helpText, IntOperation operation)
    : helpText(std::move(helpText)), operation(std::move(operation))
{
}

ConsoleCommand::ConsoleCommand(std::string helpText, ThreeIntsOperation operation)
    : helpText(std::move(helpText)), operation(std::move(operation))
{
}

ConsoleCommand::ConsoleCommand(std::string helpText, TextOperation operation)
    : helpText(std::move(helpText)), operation(std::move(operation))
{
}

ConsoleCommand::ConsoleCommand(std::string helpText, TwoTextsOperation operation)
    : helpText(std::move(helpText)), operation(std::move(operation))
{
}

ConsoleCommand::ArgumentKind ConsoleCommand::GetKind() const
{
    // Needs ArgumentKind and the variant to list the kinds in the same order: index 3 is both
    // ThreeInts and ThreeIntsOperation. If only one were reordered, std::get in Execute would
    // throw std::bad_variant_access.
    return static_cast<ArgumentKind>(operation.index());
}

bool ConsoleCommand::Execute(const std::vector<std::string>& arguments)
{
    switch (GetKind()) {
    case ArgumentKind::None:
        if (!arguments.empty())
            return false;
        Call(std::get<NoneOperation>(operation));
        return true;
    case ArgumentKind::Bool: {
        bool value = false;
        // The count is tested first, so arguments[0] is not touched for an empty list.
        if (arguments.size() != 1 || !ParseBool(arguments[0], value))
            return false;
        Call(std::get<BoolOperation>(operation), value);
        return true;
    }
    case ArgumentKind::Int:
        if (arguments.size() != 1)
            return false;
        // Only the count can refuse a number: "12abc" passes 12 and "abc" passes 0.
        Call(std::get<IntOperation>(operation), ParseInt(arguments[0]));
        return true;
    case ArgumentKind::ThreeInts:
        if (arguments.size() != 3)
            return false;
        Call(std::get<ThreeIntsOperation>(operation), ParseInt(arguments[0]), ParseInt(arguments[1]),
             ParseInt(arguments[2]));
        return true;
    case ArgumentKind::Text:
        if (arguments.size() != 1)
            return false;
        Call(std::get<TextOperation>(operation), arguments[0]);
        return true;
    case ArgumentKind::TwoTexts:
        if (arguments.size() != 2)
            return false;
        Call(std::get<TwoTextsOperation>(operation), arguments[0], arguments[1]);
        return true;
    }
    return false;
}

int GetKeyCodeFromName(const std::string& name)
{
    // A linear scan in table order; "F1" and "f1" both give 59.
    for (const KeyName& key : kKeyNames)
        if (EqualsNoCaseAscii(name, key.name))
            return key.code;
    return 0;
}

} // namespace GAME
