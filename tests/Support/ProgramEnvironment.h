#pragma once

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace GAME {

// The environment a test hands a program it starts: this process's own, with the test's
// changes, as the block posix_spawn takes.
class ProgramEnvironment
{
public:
    ProgramEnvironment()
    {
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }

    std::string& operator[](const std::string& name) { return variables[name]; }
    void erase(const std::string& name) { variables.erase(name); }

    // "NAME=value" entries ending in a null pointer; valid until the next call or change.
    char** Block()
    {
        texts.clear();
        for (const auto& [name, value] : variables)
            texts.push_back(name + "=" + value);
        pointers.clear();
        for (std::string& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers.data();
    }

private:
    std::map<std::string, std::string> variables;
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

} // namespace GAME
