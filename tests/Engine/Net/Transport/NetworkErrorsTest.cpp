/*
 * Pins down how socket error numbers are named, formatted, translated and judged. One numbering
 * runs through these checks: platform errno and resolver values are mapped to it, its codes get a
 * name and a message, and lists of them decide whether a connection must be dropped. Each test is
 * table-driven or a few direct calls, and none needs a socket.
 */
#include <netdb.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Transport/NetworkErrors.h"

namespace GAME {
namespace {

TEST(NetworkErrorsTest, NamesTheListedCodesAndNoOthers)
{
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {10004, "WSAEINTR"},          {10035, "WSAEWOULDBLOCK"},     {10054, "WSAECONNRESET"},
        {10055, "WSAENOBUFS"},        {10058, "WSAESHUTDOWN"},       {10060, "WSAETIMEDOUT"},
        {10067, "WSAEPROCLIM"},       {10101, "WSAEDISCON"},         {10109, "WSATYPE_NOT_FOUND"},
        {11001, "WSAHOST_NOT_FOUND"}, {11004, "WSANO_DATA"},         {0, "UNKNOWN ERROR"},
        {10059, "UNKNOWN ERROR"},     {10068, "UNKNOWN ERROR"},      {10108, "UNKNOWN ERROR"},
        {10110, "UNKNOWN ERROR"},     {-1, "UNKNOWN ERROR"},         {11005, "UNKNOWN ERROR"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(GetErrorAsText(entry.code), entry.name) << entry.code;

    // Sweeps 10000 to 11009, so a name added or lost anywhere in that range changes the total even
    // if the table above has no row for it.
    int named = 0;
    for (int code = 10000; code < 11010; ++code)
        named += GetErrorAsText(code) != "UNKNOWN ERROR" ? 1 : 0;
    EXPECT_EQ(named, 44);
}

TEST(NetworkErrorsTest, MessageIsTheNameThenThePlatformText)
{
    // rfind with position 0 can only match at the start, so a result of 0 means the text begins
    // with the name.
    const std::string reset = FormatNetworkErrorMessage(10054);
    EXPECT_EQ(reset.rfind("WSAECONNRESET: ", 0), 0u);
    EXPECT_GT(reset.size(), std::string("WSAECONNRESET: ").size());
    EXPECT_EQ(FormatNetworkErrorMessage(11002).rfind("WSATRY_AGAIN: ", 0), 0u);
    // An unlisted code still gets the separator, but no platform text after it.
    EXPECT_EQ(FormatNetworkErrorMessage(10059), "UNKNOWN ERROR: ");
    EXPECT_EQ(FormatNetworkErrorMessage(0), "UNKNOWN ERROR: ");
}

TEST(NetworkErrorsTest, PlatformErrorsMapToSocketCodes)
{
    // EDOM has no socket meaning and stands for the fallback: an unmapped errno becomes 10107, not
    // 0.
    const struct
    {
        int errnoValue;
        int code;
    } errnoCases[] = {
        {0, 0},
        {EWOULDBLOCK, 10035},
        {EAGAIN, 10035},
        {ECONNRESET, 10054},
        {ENOBUFS, 10055},
        {EADDRINUSE, 10048},
        {ECONNREFUSED, 10061},
        {EMSGSIZE, 10040},
        {ENOTSOCK, 10038},
        {EDOM, 10107},
    };
    for (const auto& entry : errnoCases)
        EXPECT_EQ(SocketErrorFromErrno(entry.errnoValue), entry.code) << entry.errnoValue;

    const struct
    {
        int resolverError;
        int code;
    } resolverCases[] = {{0, 0}, {EAI_AGAIN, 11002}, {EAI_NONAME, 11001}, {EAI_FAIL, 11003}};
    for (const auto& entry : resolverCases)
        EXPECT_EQ(SocketErrorFromResolver(entry.resolverError), entry.code) << entry.resolverError;
}

TEST(NetworkErrorsTest, OnlyPassingConditionsLeaveALinkStanding)
{
    // One error outside the passing set makes the whole list fatal, as in {10035, 10054}. An empty
    // list is not fatal, yet a list holding 0 is.
    const struct
    {
        std::vector<int> errors;
        bool fatal;
    } cases[] = {
        {{}, false},
        {{10035, 11002}, false},
        {{10035, 10036, 10037, 10047, 10055, 11002}, false},
        {{10035, 10054}, true},
        {{10061}, true},
        {{0}, true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(ConnectionManager::IsSocketErrorFatal(entry.errors), entry.fatal) << entry.errors.size();
}

} // namespace
} // namespace GAME
