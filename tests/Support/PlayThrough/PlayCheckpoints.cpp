/*
 * Scores a test's named checkpoints by comparing gtest's count of failed parts at one mark with
 * the count at the mark before. The constructor empties the result file and takes the first count,
 * `Reached` moves the count on and appends a line for a pass, and `Finish` appends the declared
 * names that never passed. Marks may come in another order than the names were declared.
 */
#include "Support/PlayThrough/PlayCheckpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace GAME {

namespace fs = std::filesystem;

// The count is taken before the body runs, so within a test a file that cannot be opened counts
// against the first checkpoint.
PlayCheckpoints::PlayCheckpoints(fs::path file, std::vector<std::string> names)
    : file(std::move(file)), names(std::move(names)), failuresAtLastMark(FailuresSoFar())
{
    std::error_code ignored;
    fs::create_directories(this->file.parent_path(), ignored);
    std::ofstream out(this->file, std::ios::trunc);
    if (!out)
        ADD_FAILURE() << "the result file " << this->file << " cannot be written";
}

fs::path PlayCheckpoints::FileForCurrentTest(const fs::path& outputRoot)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return outputRoot / "checkpoints.txt";
    // A parameterised test's name holds a slash.
    std::string name = test->name();
    // Left in, the slash would make a folder of its own: "Walk/0" gives "Walk_0-checkpoints.txt".
    std::replace(name.begin(), name.end(), '/', '_');
    std::string suite = test->test_suite_name();
    std::replace(suite.begin(), suite.end(), '/', '_');
    return outputRoot / suite / (name + "-checkpoints.txt");
}

int PlayCheckpoints::FailuresSoFar()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return 0;
    const ::testing::TestResult& result = *test->result();
    int failures = 0;
    // Parts can be successes or skips too; `failed()` holds for fatal and non-fatal failures
    // alike.
    for (int part = 0; part < result.total_part_count(); ++part)
        failures += result.GetTestPartResult(part).failed() ? 1 : 0;
    return failures;
}

bool PlayCheckpoints::Reached(const std::string& name, bool reached)
{
    // Each failure counts against the one checkpoint whose checks it was among.
    const int failures = FailuresSoFar();
    const bool clean = failures == failuresAtLastMark;
    // Moved on even when this mark misses: with 2 failures at the last mark and 3 now this one is
    // not clean, and the next is measured from 3.
    failuresAtLastMark = failures;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        ADD_FAILURE() << "no checkpoint is named \"" << name << "\"";
        // Takes in the failure just added, which would otherwise count against the next
        // checkpoint.
        failuresAtLastMark = FailuresSoFar();
        return false;
    }
    if (IsPassed(name)) {
        ADD_FAILURE() << "the checkpoint \"" << name << "\" was marked before";
        failuresAtLastMark = FailuresSoFar();
        return false;
    }
    // A miss is not recorded, so the same name may be marked again later.
    if (!(reached && clean))
        return false;
    passed.push_back(name);
    WriteLine(name + " ok");
    return true;
}

bool PlayCheckpoints::IsPassed(const std::string& name) const
{
    return std::find(passed.begin(), passed.end(), name) != passed.end();
}

std::vector<std::string> PlayCheckpoints::Missed() const
{
    std::vector<std::string> missed;
    for (const std::string& name : names)
        if (!IsPassed(name))
            missed.push_back(name);
    return missed;
}

void PlayCheckpoints::Finish()
{
    if (finished)
        return;
    // Set before the outcome is known, so a second call adds neither lines nor a failure.
    finished = true;
    const std::vector<std::string> missed = Missed();
    if (missed.empty())
        return;
    std::string list;
    for (const std::string& name : missed) {
        WriteLine(name + " missed");
        list += (list.empty() ? "" : ", ") + name;
    }
    ADD_FAILURE() << "checkpoints missed: " << list << " (see " << file.string() << ")";
}

void PlayCheckpoints::WriteLine(const std::string& line) const
{
    // Appended and closed at once: the line is on disk if the run ends with the next frame.
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
}

} // namespace GAME
