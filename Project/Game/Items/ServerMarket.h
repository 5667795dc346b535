#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace GAME {

class GameEngineServerServicesModule;

// What the server services need of the serving side of one merchant's
// market: its frame, the refresh mark and the three requests clients send.
class ServerMarket
{
public:
    virtual ~ServerMarket() = default;

    virtual uint32_t GetMarketId() const = 0;
    virtual void Update(int milliseconds) = 0;
    // Restocks at the next update.
    virtual void ForceRefresh() = 0;
    virtual bool IsRefreshPending() const = 0;
    virtual void HandlePurchaseRequest(uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer) = 0;
    virtual void HandleSellBack(uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t seller) = 0;
    // Answers with the market's state unless a refresh is pending.
    virtual void HandleUpdateRequest() = 0;
};

// Makes the market of a merchant id for the server services; the market
// rules install theirs, the default keeps requests without stock.
using ServerMarketFactory = std::function<std::unique_ptr<ServerMarket>(GameEngineServerServicesModule&, uint32_t)>;

// A market that keeps what reached it: the requests in order, the refresh
// mark (set at creation, cleared by an update) and nothing for sale.
class RecordingServerMarket : public ServerMarket
{
public:
    struct Request
    {
        enum Kind
        {
            Purchase,
            SellBack,
            Update
        } kind;
        uint32_t level = 0;
        uint32_t seed = 0;
        uint32_t itemIndex = 0;
        uint32_t player = 0;
    };

    explicit RecordingServerMarket(uint32_t marketId) : marketId(marketId) {}

    uint32_t GetMarketId() const override { return marketId; }
    void Update(int /*milliseconds*/) override { refreshPending = false; }
    void ForceRefresh() override { refreshPending = true; }
    bool IsRefreshPending() const override { return refreshPending; }
    void HandlePurchaseRequest(uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyer) override
    {
        requests.push_back({Request::Purchase, level, seed, itemIndex, buyer});
    }
    void HandleSellBack(uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t seller) override
    {
        requests.push_back({Request::SellBack, level, seed, itemIndex, seller});
    }
    void HandleUpdateRequest() override { requests.push_back({Request::Update, 0, 0, 0, 0}); }

    const std::vector<Request>& GetRequests() const { return requests; }

private:
    uint32_t marketId;
    bool refreshPending = true;
    std::vector<Request> requests;
};

} // namespace GAME
