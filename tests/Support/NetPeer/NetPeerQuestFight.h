#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace GAME {

class Entity;
class InspectHelperPacket;

// The demo quest and its fight played by one peer of a networked game. Each pass the scene is
// looked at and what changed is written as "scene-..." lines (the pen's gate, the satyr chief's
// life and death, what it left on the ground, the quest's steps done here); the client plays the
// quest through its hero's controller (the calls a player's clicks make): it talks to the keeper,
// helps the host's hero fell the satyr and the scout that walk their round near the pen (as
// players clear the way before a fight), goes to the pen's gate and, once the gate is open,
// attacks the chief; the host's hero, after taking the sword on the slab into its hand, fights the
// round's two and then joins the chief's fight once it sees the gate open. Last, the client
// inspects the host's hero.
class NetPeerQuestFight
{
public:
    using Line = std::function<void(const std::string&)>;
    // Passes the game until the test answers true or the time is up; the test's last answer.
    using PassFor = std::function<bool(std::chrono::milliseconds, const std::function<bool()>&)>;

    // With hammer the host's hero clicks the chief every 400 ms whatever it is doing, and once
    // it stands aside each attack, swing and blow of its hero the host then sees is written
    // ("scene-host-aside", "scene-host-attack-aside", "scene-host-swings-aside",
    // "scene-host-blow-aside").
    // With takeLoot the client's hero also takes the chief's potion and armour after its gold,
    // and both machines watch them in its bags ("scene-take", "scene-held", "scene-lost",
    // "scene-kept-here").
    NetPeerQuestFight(Line line, bool host, bool hammer = false, bool takeLoot = false)
        : line(std::move(line)), host(host), hammer(hammer), takeLoot(takeLoot)
    {
    }

    // Each pass, on both peers.
    void Observe();
    // Each pass, on the host: its hero's part.
    void DriveHost();
    // The client's play, start to end; false when a step could not be made (a line says which).
    bool PlayClient(const PassFor& passFor);
    // The host is asked to show its hero: the equipment it then holds ("scene-host-equipment").
    void NoteInspectRequest();
    // The client's answer came: the player and equipment it shows ("scene-inspected").
    void NoteInspectAnswer(const InspectHelperPacket& answer);
    // An attack this machine was told of: one on the chief is written with its attacker and
    // seed ("scene-attack"), the seed every machine rolls the blow's damage from.
    void NoteAttack(uint32_t attacker, uint32_t defender, uint16_t seed);

private:
    // A click on the chief, or into the pen while it is not in view here.
    bool Attack();
    // A click on the nearest of the round's two still standing, or towards their round while
    // neither is in view here; false once both have fallen.
    bool AttackPatrol();
    bool PatrolFallen() const { return patrolFallen.size() >= 2; }
    bool GateOpen() const;
    bool RewardNoted() const;
    void Once(const std::string& text);
    // The client: the chief's potion and armour picked up, one after the other.
    bool TakeChiefsThings(const PassFor& passFor);
    // Each pass with takeLoot: the chief's things in the watched hero's bags.
    void ObserveClientsThings();

    Line line;
    bool host;
    bool hammer;
    bool takeLoot;
    // Each of the chief's things a watched hero has held, with that hero.
    std::map<uint32_t, uint32_t> heldThings;
    // Set once the host's hero, sent aside, stands there.
    bool standsAside = false;
    uint32_t chiefId = 0;
    bool chiefDead = false;
    bool inspected = false;
    int swordTries = 0;
    bool errandDone = false;
    bool tradeAnswered = false;
    bool holdsReward = false;
    // Whether a blow of this machine's hero has taken some of the chief's life.
    bool ownHeroStruckChief = false;
    // The host's clicks on the chief that asked its hero for a blow.
    int hostBlowsAsked = 0;
    // The blows of this machine's hero that took some of the chief's life. The hammering host
    // counts these, not its clicks, before it steps aside: most of its clicks ask no blow.
    int ownBlowsLanded = 0;
    long long lastMoney = -1;
    float lastLife = -1.0f;
    int lastGateState = -1;
    std::set<std::string> written;
    std::map<uint32_t, std::string> loot;
    // The round's satyr and scout seen dead here.
    std::set<uint32_t> patrolFallen;
    // Set when a satyr of the round falls after the chief: no more of what lies is the chief's.
    bool lootClosed = false;
    // The items lying before the fight (see Observe): none of them is the chief's loot.
    std::set<uint32_t> lyingBeforeTheFight;
    // Where each item lay when this machine first had it (see Observe).
    std::map<uint32_t, std::array<float, 3>> firstSeenAt;
    std::chrono::steady_clock::time_point lastHostClick{};
};

} // namespace GAME
