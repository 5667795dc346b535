#pragma once

#include <cstdio>
#include <string>

namespace GAME {

// The engine's two log files, an HTML log and an XML log next to the log
// path. They are opened at start-up and receive their headers (title, date,
// time and engine version) and nothing after: the engine's log calls write
// nothing.
class EngineLog
{
public:
    EngineLog() = default;
    ~EngineLog();

    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    // Forms "<logPath>.html" and "<logPath>.xml", makes existing files
    // writable, replaces them and writes their headers. A file that cannot be
    // opened is simply not written; an empty path writes nothing.
    void Open(const std::string& logPath, const std::string& version);
    // Closes whatever is open; safe to repeat.
    void Close();

    // The local date as "MM/DD/YY" and time as "HH:MM:SS", the forms the
    // headers carry.
    static std::string GetDateText();
    static std::string GetTimeText();

private:
    FILE* html = nullptr;
    FILE* xml = nullptr;
};

} // namespace GAME
