/*
 * Starts a peer program as a child process with its own environment and log, and follows it from
 * outside through its exit status and the two files it writes. Start sets pid and both file paths;
 * Wait and Kill collect the ended child and put pid back to -1, which means there is nothing to
 * wait for or kill. The reading methods open their file anew on each call, so they work while the
 * peer runs and after it ended. The free functions at the end take result lines apart into values
 * and placed records.
 */
#include "Support/PeerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace GAME {

using PeerProcessClock = std::chrono::steady_clock;

// An object follows one child at a time: pid is overwritten here, so an earlier child must have
// been ended with Wait or Kill.
bool PeerProcess::Start(const std::string& home, const std::string& result, const std::vector<std::string>& arguments)
{
    resultPath = result;
    std::error_code ignored;
    std::filesystem::create_directories(home + "/docs", ignored);
    std::vector<std::string> texts = {program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    texts.insert(texts.end(), {"--result", result});
    // These pointers lead into the strings of texts, so that vector must be complete by now and
    // outlive the spawn call.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // Our own user: the documents, settings and runtime folders below the peer's home; the
    // data set's machine settings name it as the installation.
    std::vector<std::string> environment = {
        "HOME=" + home, "XDG_DOCUMENTS_DIR=" + home + "/docs", "XDG_RUNTIME_DIR=" + home,
        "XDG_CONFIG_HOME=" + dataFolder + "/config", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    // The child gets this list instead of the test's environment, so a variable it needs has to be
    // named here; unset ones are left out.
    for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(keep))
            environment.push_back(std::string(keep) + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in order in the child, before the program is loaded. Relative paths for the log
    // and the program would therefore start at dataFolder, while this process reads the log from
    // its own folder, so pass absolute ones.
    posix_spawn_file_actions_addchdir_np(&actions, dataFolder.c_str());
    logPath = home + "/peer.log";
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins the already opened log and shares its write position, so the two
    // outputs do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        pid = -1;
    return pid > 0;
}

int PeerProcess::Wait(std::chrono::seconds limit)
{
    const PeerProcessClock::time_point end = PeerProcessClock::now() + limit;
    while (pid > 0) {
        int status = 0;
        // Returns 0 at once while the child still runs, so the loop can watch the time limit.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Once collected, the number may be given to another process, which a later Kill must
            // not hit.
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Running out of time leaves pid set, so the caller can wait again or Kill. The result -1
        // also stands for a child ended by a signal.
        if (PeerProcessClock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

void PeerProcess::Kill()
{
    // More than a shortcut: kill with -1 would signal every process this user may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    // Collects the child so that it does not stay behind as a zombie.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

std::vector<std::string> PeerProcess::Summaries() const
{
    std::vector<std::string> lines;
    std::ifstream file(logPath);
    for (std::string line; std::getline(file, line);)
        if (line.rfind("NetPeer:", 0) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> PeerProcess::Lines() const
{
    // A missing file gives an empty list, and a line the peer is still writing may come back cut
    // short.
    std::vector<std::string> lines;
    std::ifstream file(resultPath);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

void PeerProcess::PrintWhatItSaw(const char* name) const
{
    std::printf("--- %s\n", name);
    for (const std::string& line : Summaries())
        std::printf("%s\n", line.c_str());
    for (const std::string& line : Lines())
        std::printf("  %s\n", line.substr(0, 160).c_str());
    std::ifstream log(logPath);
    // A ThreadSanitizer report (two threads' stacks and where each lock was
    // taken) and a leak report (every leak's stack) are printed whole, up to
    // their summary line; the others' first 60 lines say enough.
    int left = 0;
    // left is 0 while looking for a report, counts down the lines still to print, and turns -1
    // when done, which ends the loop after one report.
    const char* summary = nullptr;
    for (std::string line; left >= 0 && std::getline(log, line);) {
        if (left == 0 && (line.find("ERROR: AddressSanitizer") != std::string::npos ||
                          line.find("runtime error:") != std::string::npos))
            left = 60;
        if (left == 0 && line.find("ERROR: LeakSanitizer") != std::string::npos) {
            left = 1000;
            summary = "SUMMARY: AddressSanitizer";
        }
        if (left == 0 && (line.find("WARNING: ThreadSanitizer:") != std::string::npos ||
                          line.find("ERROR: ThreadSanitizer:") != std::string::npos)) {
            left = 1000;
            summary = "SUMMARY: ThreadSanitizer";
        }
        if (left > 0) {
            std::printf("  | %s\n", line.substr(0, 200).c_str());
            // Without a summary text, the count of 60 alone ends the printing.
            const bool ended = summary != nullptr && line.find(summary) != std::string::npos;
            if (--left == 0 || ended)
                left = -1;
        }
    }
}

bool PeerProcess::WaitForLine(const std::string& start, std::chrono::seconds limit) const
{
    const PeerProcessClock::time_point end = PeerProcessClock::now() + limit;
    for (;;) {
        // The file is read before the clock is checked, so a limit of 0 still looks once. A peer
        // that has ended is not noticed, and the full limit passes.
        for (const std::string& line : Lines())
            if (line.compare(0, start.size(), start) == 0)
                return true;
        if (PeerProcessClock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<std::string> PeerLineValues(const std::vector<std::string>& lines, const std::string& key)
{
    std::vector<std::string> values;
    // The key must be a whole word: for "item", the line "item 5" gives "5" and "item" gives an
    // empty value, but "items 5" is passed over.
    for (const std::string& line : lines)
        if (line == key)
            values.emplace_back();
        else if (line.compare(0, key.size() + 1, key + " ") == 0)
            values.push_back(line.substr(key.size() + 1));
    return values;
}

std::map<std::string, PeerPlacedRecord> PeerPlacedRecords(const std::vector<std::string>& values)
{
    std::map<std::string, PeerPlacedRecord> placed;
    for (const std::string& value : values) {
        std::istringstream in(value);
        std::string id;
        PeerPlacedRecord thing;
        in >> id >> thing.record >> thing.x >> thing.y >> thing.z;
        // Makes paths comparable: "Records\A.DBR" becomes "records/a.dbr". The unsigned cast is
        // needed because tolower is undefined for negative values.
        for (char& c : thing.record)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A repeated id replaces the earlier entry, so the last place reported counts.
        placed[id] = thing;
    }
    return placed;
}

} // namespace GAME
