#pragma once

// The checkpoints of a play-through and its result file. The test names every checkpoint it
// means to pass, in order, and marks each as it comes to it. A checkpoint is passed when the test
// has had no failure since the checkpoint before (its checks are the ones in between) and its own
// condition holds; the file then gets "<name> ok", a line written at once, so a run that stops or
// crashes midway still shows how far it came. `Finish` (from the fixture's TearDown, which runs
// after a fatal failure too) writes "<name> missed" for each one not passed and fails the test
// naming them.

#include <filesystem>
#include <string>
#include <vector>

namespace GAME {

class PlayCheckpoints
{
public:
    // The file is made anew (its folder too).
    PlayCheckpoints(std::filesystem::path file, std::vector<std::string> names);
    // The file "<suite>/<test>-checkpoints.txt" under `outputRoot`, for the test running now.
    static std::filesystem::path FileForCurrentTest(const std::filesystem::path& outputRoot);

    // Marks the checkpoint passed when `reached` holds and no check failed since the last mark;
    // returns whether it passed, so that it can stand in an assertion with the details of a miss.
    // A name not declared, or marked twice, fails the test: it is a slip of the test's own.
    bool Reached(const std::string& name, bool reached = true);
    bool IsPassed(const std::string& name) const;
    // The declared checkpoints not passed, in their order.
    std::vector<std::string> Missed() const;
    // Once: the missed ones into the file, and a failure naming them.
    void Finish();

    const std::filesystem::path& GetFile() const { return file; }

private:
    void WriteLine(const std::string& line) const;
    static int FailuresSoFar();

    std::filesystem::path file;
    std::vector<std::string> names;
    std::vector<std::string> passed;
    int failuresAtLastMark = 0;
    bool finished = false;
};

} // namespace GAME
