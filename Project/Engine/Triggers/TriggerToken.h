/*
 * Declares a named token with its file references, and the list that owns such tokens and hands
 * them out by index.
 */
#pragma once

#include <string>
#include <vector>

namespace GAME {

class IOStream;

// A named flag with the quest files that refer to it.
class TriggerToken
{
public:
    TriggerToken() = default;
    explicit TriggerToken(const std::string& name) : name(name) {}
    virtual ~TriggerToken() = default;

    const std::string& GetName() const { return name; }
    // Compares names only: two tokens with different file references are still equal.
    bool operator==(const TriggerToken& other) const { return name == other.name; }

    // Repeated paths are kept, so adding the same path twice raises the count by two.
    void AddFileReference(const std::string& path) { fileReferences.push_back(path); }
    unsigned GetFileReferenceCount() const { return static_cast<unsigned>(fileReferences.size()); }
    // "" when out of range.
    std::string GetFileReference(unsigned index) const;

    void StreamProperties(IOStream* stream);

private:
    std::string name;
    std::vector<std::string> fileReferences;
};

// The tokens, at most one per name.
class TriggerTokenList
{
public:
    TriggerTokenList() = default;
    ~TriggerTokenList();

    // Copying is barred because two lists holding the same pointers would both delete them.
    TriggerTokenList(const TriggerTokenList&) = delete;
    TriggerTokenList& operator=(const TriggerTokenList&) = delete;

    void AddNewToken(const std::string& name);
    void RemoveToken(const std::string& name);
    unsigned GetTokenCount() const { return static_cast<unsigned>(tokens.size()); }
    std::string GetTokenName(unsigned index) const;
    TriggerToken* GetToken(unsigned index) const;

    void StreamProperties(IOStream* stream);

private:
    // Owned: freed by RemoveToken or the destructor, so pointers from GetToken must not be deleted
    // by the caller.
    std::vector<TriggerToken*> tokens;
};

} // namespace GAME
