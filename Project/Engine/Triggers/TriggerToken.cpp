/*
 * Streams, adds and looks up named tokens, each with its list of file references. One
 * StreamProperties routine serves both directions: it passes a count through the stream, then
 * either reads or writes that many items. The list owns its tokens through raw pointers and keeps
 * names unique both when a token is added and when tokens are read. Reading adds to what is
 * already held and does not clear it first.
 */
#include "Engine/Triggers/TriggerToken.h"

#include <algorithm>

#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/StreamEnd.h"

namespace GAME {

std::string TriggerToken::GetFileReference(unsigned index) const
{
    return index < fileReferences.size() ? fileReferences[index] : std::string();
}

void TriggerToken::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    stream->StreamPropertyEx("name", name);
    int count = static_cast<int>(fileReferences.size());
    stream->StreamPropertyEx("fileReferenceCount", count);
    if (stream->IsReading())
    {
        // The count comes from the stream and may exceed the data present, so the loop also ends
        // when nothing is left to read.
        for (int index = 0; index < count && !NothingLeftToRead(stream); ++index)
        {
            const int64_t before = ReadPosition(stream);
            std::string path;
            stream->StreamPropertyEx("fileReference", path);
            // A read that does not advance the stream would only yield more empty paths, up to the
            // full count, so the loop stops here.
            if (ReadPosition(stream) == before)
                break;
            fileReferences.push_back(path);
        }
    }
    else
    {
        for (std::string& path : fileReferences)
            stream->StreamPropertyEx("fileReference", path);
    }
    stream->EndBlock();
}

TriggerTokenList::~TriggerTokenList()
{
    for (TriggerToken* token : tokens)
        delete token;
}

void TriggerTokenList::AddNewToken(const std::string& name)
{
    for (const TriggerToken* token : tokens)
        if (token->GetName() == name)
            return;
    tokens.push_back(new TriggerToken(name));
}

void TriggerTokenList::RemoveToken(const std::string& name)
{
    const auto found =
        std::find_if(tokens.begin(), tokens.end(), [&](const TriggerToken* token) { return token->GetName() == name; });
    if (found == tokens.end())
        return;
    // The object is freed first, as erase removes only the pointer. Pointers obtained earlier from
    // GetToken for this name are invalid from here on.
    delete *found;
    tokens.erase(found);
}

std::string TriggerTokenList::GetTokenName(unsigned index) const
{
    return index < tokens.size() ? tokens[index]->GetName() : std::string();
}

TriggerToken* TriggerTokenList::GetToken(unsigned index) const
{
    return index < tokens.size() ? tokens[index] : nullptr;
}

void TriggerTokenList::StreamProperties(IOStream* stream)
{
    stream->BeginBlock();
    int count = static_cast<int>(tokens.size());
    stream->StreamPropertyEx("numberOfTokens", count);
    if (stream->IsReading())
    {
        for (int index = 0; index < count && !NothingLeftToRead(stream); ++index)
        {
            const int64_t before = ReadPosition(stream);
            // Read into a local first, because the name must be known before choosing between a
            // new token and a merge.
            TriggerToken read;
            read.StreamProperties(stream);
            if (ReadPosition(stream) == before)
                break;
            // One token a name: a repeated name adds its references to the
            // token already held.
            TriggerToken* existing = nullptr;
            for (TriggerToken* token : tokens)
                if (token->GetName() == read.GetName())
                    existing = token;
            if (existing == nullptr)
            {
                tokens.push_back(new TriggerToken(read));
                continue;
            }
            for (unsigned ref = 0; ref < read.GetFileReferenceCount(); ++ref)
                existing->AddFileReference(read.GetFileReference(ref));
        }
    }
    else
    {
        for (TriggerToken* token : tokens)
            token->StreamProperties(stream);
    }
    stream->EndBlock();
}

} // namespace GAME
