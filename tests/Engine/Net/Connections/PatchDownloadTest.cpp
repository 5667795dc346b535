/*
 * Drives a patch download from the check to the finished file, with a scripted kit in place of the
 * online service. A check has to find an offer before a download may start; the tests then feed
 * progress and completion to the manager by request number and read back its counters, its flags
 * and the file on disk. Reports for a request other than the current one must not pass for the
 * current download's success.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Support/EngineFixture.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

// The patch service on the engine's current (offline) manager, as the front
// end's patch check uses it; the kit's callbacks are made by hand.
class PatchDownloadTest : public InitializedEngineFixture
{
protected:
    ConnectionManager& Manager() { return *engine->GetNetworkConnectionManager(); }

    // A check that finds this version on offer.
    void Offer(const std::u16string& versionName)
    {
        kit.patchOffer.available = true;
        kit.patchOffer.versionName = versionName;
        kit.patchOffer.url = u"http://patches.example/kestrova.bin";
        bool available = false;
        // DownloadPatch refuses without a check that found something, so setting the kit's offer
        // is not enough. A failed assertion here leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(Manager().CheckForPatch(&available));
        ASSERT_TRUE(available);
    }

    ScriptedMatchmakingKit kit;
};

TEST_F(PatchDownloadTest, TheCheckAsksForThisProductAndVersionAndReportsTheOffer)
{
    kit.patchCheckResult = 0;
    // Starts as true, so the failed check has to write false itself.
    bool available = true;
    EXPECT_FALSE(Manager().CheckForPatch(&available)) << "the service was not found available";
    EXPECT_FALSE(available);
    EXPECT_FALSE(Manager().DownloadPatch()) << "no check, no download";

    kit.patchCheckResult = 1;
    kit.patchOffer.available = false;
    EXPECT_TRUE(Manager().CheckForPatch(&available));
    EXPECT_FALSE(available);
    EXPECT_FALSE(Manager().DownloadPatch()) << "nothing on offer";
    // The failed check reached the service too, which puts the second one at index 1.
    ASSERT_EQ(kit.patchChecks.size(), 2u);
    EXPECT_EQ(kit.patchChecks[1].productId, 10863);
    EXPECT_EQ(kit.patchChecks[1].distributionId, 1264);
    EXPECT_EQ(kit.patchChecks[1].version, Engine::GetVersion());
    EXPECT_TRUE(kit.patchChecks[1].blocking);
    EXPECT_TRUE(kit.streamedUrls.empty());
}

TEST_F(PatchDownloadTest, AVersionNameThatIsNoPlainFileNameIsRefused)
{
    // The name becomes part of a path in the user folder, so parent steps, both kinds of separator
    // and control characters are refused before any request goes out.
    const std::u16string names[] = {u"../Kestrova", u"sub/Patch", u"sub\\Patch", u"Patch\x01", u"", u".."};
    for (const std::u16string& name : names)
    {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        Offer(name);
        EXPECT_FALSE(Manager().DownloadPatch());
    }
    EXPECT_TRUE(kit.streamedUrls.empty());
}

TEST_F(PatchDownloadTest, TheDownloadGoesIntoTheUserFolderAndOnlyItsNameIsKept)
{
    Offer(u"Patch 1.31");
    ASSERT_TRUE(Manager().DownloadPatch());
    ASSERT_EQ(kit.streamedUrls.size(), 1u);
    EXPECT_EQ(kit.streamedUrls[0], u"http://patches.example/kestrova.bin");
    // The file is named after the version on offer with .exe added, not after the last part of the
    // address.
    const std::string expectedPath = folder.Path("Patch 1.31.exe");
    EXPECT_EQ(Manager().GetPatchFilePath(), expectedPath);

    // Only the receiving state carries file bytes.
    kit.Progress(1, 3, "headers", 0, 10);
    EXPECT_EQ(Manager().GetDownloadBytesReceived(), 0u);
    // The first number is the running total, not the length of this piece: the next piece has 6
    // bytes and reports 10.
    kit.Progress(1, kHttpReceivingFile, "abcd", 4, 10);
    EXPECT_EQ(Manager().GetDownloadBytesReceived(), 4u);
    EXPECT_EQ(Manager().GetDownloadFileSize(), 10u);
    // Another request is ended by itself; this download goes on.
    kit.Progress(7, kHttpReceivingFile, "XXXX", 4, 10);
    EXPECT_EQ(kit.cancelledRequests, std::vector<int>{7});
    EXPECT_FALSE(Manager().IsDownloadComplete());
    kit.Progress(1, kHttpReceivingFile, "efghij", 10, 10);
    EXPECT_EQ(Manager().GetDownloadBytesReceived(), 10u);

    EXPECT_TRUE(kit.Complete(1, kHttpSuccess));
    EXPECT_TRUE(Manager().IsDownloadComplete());
    EXPECT_TRUE(Manager().IsDownloadSuccessful());
    // Just the two pieces of request 1, in order. Neither the header text nor the other request's
    // bytes got into the file.
    EXPECT_EQ(folder.ReadText("Patch 1.31.exe"), "abcdefghij");
    EXPECT_EQ(engine->GetPatchFilename(), expectedPath) << "kept, never run";
}

TEST_F(PatchDownloadTest, FailuresEndTheDownloadCompleteAndUnsuccessful)
{
    Offer(u"Patch");
    // A refused request leaves nothing running.
    kit.streamResult = -4;
    EXPECT_FALSE(Manager().DownloadPatch());
    kit.streamResult = 0;

    // A completion of an older request after a newer download began.
    ASSERT_TRUE(Manager().DownloadPatch());
    // The refused request took no number, so these two are requests 1 and 2, and the later
    // downloads are 3 and 4.
    ASSERT_TRUE(Manager().DownloadPatch());
    // The success code does not help here: request 2 is the current one, so the download ends
    // unsuccessful and the engine is given no file name.
    kit.Complete(1, kHttpSuccess);
    EXPECT_TRUE(Manager().IsDownloadComplete());
    EXPECT_FALSE(Manager().IsDownloadSuccessful());
    EXPECT_TRUE(engine->GetPatchFilename().empty());

    // Bytes of the current request with its file gone end it.
    kit.Progress(2, kHttpReceivingFile, "abc", 3, 9);
    EXPECT_EQ(kit.cancelledRequests.back(), 2);
    // The 3 of 9 bytes just reported are not kept; both counters read 0 once the request is ended.
    EXPECT_EQ(Manager().GetDownloadFileSize(), 0u);
    EXPECT_EQ(Manager().GetDownloadBytesReceived(), 0u);
    EXPECT_TRUE(Manager().IsDownloadComplete());
    EXPECT_FALSE(Manager().IsDownloadSuccessful());

    // A failed transfer.
    ASSERT_TRUE(Manager().DownloadPatch());
    // Request 3 ends with a code other than kHttpSuccess, which still counts as complete, so
    // anyone waiting for the end must also ask whether it succeeded.
    kit.Complete(3, 12);
    EXPECT_TRUE(Manager().IsDownloadComplete());
    EXPECT_FALSE(Manager().IsDownloadSuccessful());

    // Cancelling ends the request.
    ASSERT_TRUE(Manager().DownloadPatch());
    Manager().CancelPatchDownload();
    EXPECT_EQ(kit.cancelledRequests.back(), 4);
}

} // namespace
} // namespace GAME
