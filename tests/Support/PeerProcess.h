#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace GAME {

// One started peer program of a networked test (NetPeer and its kind), with user folders of
// its own below a home folder, run in the data set's folder on the dummy video and sound
// drivers; what it prints goes to "peer.log" in its home. Killed on the way out if it still runs.
class PeerProcess
{
public:
    PeerProcess() = default;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { Kill(); }

    // The program Start runs, and the installed data set it runs in (its working folder, whose
    // machine settings name it as the installation).
    std::string program;
    std::string dataFolder;

    // Starts the program with the arguments and "--result <result>"; false when it did not start.
    bool Start(const std::string& home, const std::string& result, const std::vector<std::string>& arguments);
    // Waits at most that long for the process to end; its exit code, or -1.
    int Wait(std::chrono::seconds limit);
    void Kill();

    // The lines the peer said on its own output that start with "NetPeer:".
    std::vector<std::string> Summaries() const;
    // The lines of its result file.
    std::vector<std::string> Lines() const;
    // Waits at most that long for a result line that starts with the text.
    bool WaitForLine(const std::string& start, std::chrono::seconds limit) const;
    // For a failed test: what the peer said and wrote under its name, and the report of a
    // sanitizer that stopped it (its log goes with the test's temporary folder).
    void PrintWhatItSaw(const char* name) const;

private:
    std::string logPath;
    std::string resultPath;
    pid_t pid = -1;
};

// Of a peer's result lines, those that start with the key, without it (an empty value for the
// key alone).
std::vector<std::string> PeerLineValues(const std::vector<std::string>& lines, const std::string& key);

// A thing a peer saw placed: its record, lower case with '/' between folders, and where.
struct PeerPlacedRecord
{
    std::string record;
    float x = 0;
    float y = 0;
    float z = 0;
};

// "id record x y z" values by id.
std::map<std::string, PeerPlacedRecord> PeerPlacedRecords(const std::vector<std::string>& values);

} // namespace GAME
