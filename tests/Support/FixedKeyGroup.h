#pragma once

#include <memory>
#include <vector>

namespace GAME {

class NetworkKeyExchange;

// A 512-bit safe-prime group with generator 2, made once for the tests, as a parameters blob:
// handshakes in tests use it in place of generating a fresh group for every attempt.
const std::vector<unsigned char>& FixedKeyGroup();
// A key pair on that group.
std::unique_ptr<NetworkKeyExchange> MakeFixedGroupKeyExchange();

} // namespace GAME
