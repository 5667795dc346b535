#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace GAME {

// One named operation of the developer console: the arguments a line gives
// are checked against the kind and converted, then the operation runs on its
// target (which the operation itself holds). The console owns its commands.
class ConsoleCommand
{
public:
    enum class ArgumentKind
    {
        None,
        Bool,
        Int,
        ThreeInts,
        Text,
        TwoTexts,
    };

    using NoneOperation = std::function<void()>;
    using BoolOperation = std::function<void(bool)>;
    using IntOperation = std::function<void(int)>;
    using ThreeIntsOperation = std::function<void(int, int, int)>;
    using TextOperation = std::function<void(const std::string&)>;
    using TwoTextsOperation = std::function<void(const std::string&, const std::string&)>;

    ConsoleCommand(std::string helpText, NoneOperation operation);
    ConsoleCommand(std::string helpText, BoolOperation operation);
    ConsoleCommand(std::string helpText, IntOperation operation);
    ConsoleCommand(std::string helpText, ThreeIntsOperation operation);
    ConsoleCommand(std::string helpText, TextOperation operation);
    ConsoleCommand(std::string helpText, TwoTextsOperation operation);
    virtual ~ConsoleCommand() = default;

    ConsoleCommand(const ConsoleCommand&) = delete;
    ConsoleCommand& operator=(const ConsoleCommand&) = delete;

    // Runs the operation and answers true, or answers false without running
    // it when the arguments do not fit the kind. An empty operation (a
    // target that is missing) runs nothing, but arguments that fit still
    // answer true.
    virtual bool Execute(const std::vector<std::string>& arguments);

    ArgumentKind GetKind() const;
    const std::string& GetHelpText() const { return helpText; }

private:
    std::string helpText;
    std::variant<NoneOperation, BoolOperation, IntOperation, ThreeIntsOperation, TextOperation, TwoTextsOperation>
        operation;
};

// The engine key code of a key name (any case) of the console's key table;
// 0, no key, for every other name.
int GetKeyCodeFromName(const std::string& name);

} // namespace GAME
