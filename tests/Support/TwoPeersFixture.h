#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Support/PeerProcess.h"
#include "Support/TempFolder.h"

namespace GAME {

// A test of two NetPeer programs on the built demo, a server and a client, in folders of a
// temporary folder of their own. Only for test programs built with NET_PEER and BUILD_ROOT.
// A failed run shows what both peers saw.
template <class Base = ::testing::Test>
class TwoPeersFixture : public Base
{
protected:
    TwoPeersFixture()
    {
        for (PeerProcess* peer : {&server, &client}) {
            peer->program = NET_PEER;
            peer->dataFolder = std::string(BUILD_ROOT) + "/demo";
        }
    }

    void TearDown() override
    {
        if (!this->HasFailure())
            return;
        server.PrintWhatItSaw("server");
        client.PrintWhatItSaw("client");
    }

    // The words of a line's value.
    static std::vector<std::string> Words(const std::string& value)
    {
        std::istringstream in(value);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }

    TempFolder folder;
    PeerProcess server;
    PeerProcess client;
};

} // namespace GAME
