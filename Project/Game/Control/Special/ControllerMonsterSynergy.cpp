/*
 * Lets monsters with this controller gather into a team, charge up together and release one super
 * attack. Update picks the work by mode: an idle monster searches from time to time, a leader
 * leads, and a member just waits to be released. Search may appoint a monster other than the
 * searcher as leader and gives it the list of comrades with their beams; from then on Lead runs on
 * that leader's controller. Disband puts the whole team back to idle. Comrades and beams are kept
 * as ids and looked up on each use, since either may be destroyed meanwhile.
 */
#include "Game/Control/Special/ControllerMonsterSynergy.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Engine/Core/Name.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Special/ControllerMonsterSynergyStates.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerMonsterSynergy, ControllerMonster)

namespace {

// Shared by all controllers of this class, so team numbers differ between teams. The first team
// gets 1, which leaves 0 to mean no team.
int gSynergyTeamPool = 0;

Character* SynergyCharacterById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

// Accepts null and answers null, so it can be chained onto the lookup by id, as Disband does.
ControllerMonsterSynergy* SynergyControllerOf(const Character* character)
{
    if (character == nullptr || character->GetControllerId() == 0)
        return nullptr;
    return ObjectManager::Get()->GetObject<ControllerMonsterSynergy>(character->GetControllerId());
}

ChaosBeam* SynergyBeamById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<ChaosBeam>(id) : nullptr;
}

// The attachment point used for both ends of a beam; the name is created once, on first use.
const Name& SynergyTargetPoint()
{
    static const Name target = Name::Create("Target");
    return target;
}

} // namespace

ControllerMonsterSynergy::ControllerMonsterSynergy() = default;

ControllerMonsterSynergy::~ControllerMonsterSynergy() = default;

void ControllerMonsterSynergy::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    synergyRadius = table.GetFloat("synergyRadius", 10.0f);
    teamSize = table.GetInt("synergyTeamSize", 6);
    chargeTime = table.GetInt("synergyChargeTime", 1000);
    searchIntervalMin = table.GetInt("synergySearchIntervalMin", 1000);
    searchIntervalMax = table.GetInt("synergySearchIntervalMax", 2000);
    beamRecord = table.GetValue("synergyChaosBeam", "");
    beamCount = table.GetInt("synergyNumBeams", 1);
}

void ControllerMonsterSynergy::InitialUpdate()
{
    ControllerMonster::InitialUpdate();
    // The attack is copied out before its slot is cleared. The empty slot keeps the ordinary
    // monster behaviour from using the skill alone, and in the reverse order the copy would be
    // blank.
    if (const SpecialAttackSkill* first = GetSpecialAttackSkillInfo(0); first != nullptr)
        synergyAttack = *first;
    SetSpecialAttackSkill(0, SpecialAttackSkill());
}

void ControllerMonsterSynergy::RegisterStates()
{
    ControllerMonster::RegisterStates();
    // Added after the common set, so that "Dying" ends up as the version that knows about teams.
    AddState("SuperAttack", new ControllerMonsterSynergyStateSuperAttack(this));
    AddState("Dying", new ControllerMonsterSynergyStateDying(this));
}

void ControllerMonsterSynergy::ResetTimer()
{
    // A random wait spreads the searches of monsters that appeared together over different
    // updates. Without a game engine the shortest wait is used.
    searchCountdown = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(searchIntervalMin, searchIntervalMax)
                                             : searchIntervalMin;
}

int ControllerMonsterSynergy::PickTeam()
{
    return ++gSynergyTeamPool;
}

// Touches only mode and number. Comrades and beams are left alone, so a leader has to go through
// Disband instead.
void ControllerMonsterSynergy::SetIdle()
{
    mode = ModeIdle;
    teamNumber = 0;
}

void ControllerMonsterSynergy::SetLeader(int team)
{
    mode = ModeLeader;
    teamNumber = team;
    // Each new team starts with a full charge, whatever was left from the last one.
    chargeCountdown = chargeTime;
}

void ControllerMonsterSynergy::SetSlave(int team)
{
    mode = ModeMember;
    teamNumber = team;
}

// Gives an empty list without a game engine, which Search takes as no team and Lead as a team that
// has fallen apart.
std::vector<uint32_t> ControllerMonsterSynergy::FriendsInRadius(const Character& monster) const
{
    std::vector<uint32_t> friends;
    if (gGameEngine != nullptr)
        gGameEngine->GetTargetsInRadius(monster.GetTeam(), monster.GetCoords().GetOrigin(), synergyRadius, friends, 0,
                                        true, false);
    return friends;
}

void ControllerMonsterSynergy::Update(int ms)
{
    ControllerMonster::Update(ms);
    if (searchCountdown > 0)
        searchCountdown -= ms;
    // Members match neither branch: their leader acts for them. The mode is read after the base
    // update, which may itself have changed it.
    if (mode == ModeIdle && searchCountdown < 1)
        Search();
    else if (mode == ModeLeader)
        Lead(ms);
}

void ControllerMonsterSynergy::Search()
{
    // Reset before the checks, so a search that fails at any point also waits a full interval
    // before the next one.
    ResetTimer();
    Character* monster = GetCharacter();
    Region* region = monster != nullptr ? monster->GetRegion() : nullptr;
    if (region == nullptr)
        return;

    struct Candidate
    {
        Character* character;
        ControllerMonsterSynergy* controller;
        // Given relative to the searcher's region, so that members standing in different regions
        // can be compared.
        Vec3 position;
    };
    std::vector<Candidate> members;
    // Members per enemy, by id: the first of the most wins a tie.
    std::map<uint32_t, int> fighting;
    for (const uint32_t id : FriendsInRadius(*monster)) {
        Character* character = SynergyCharacterById(id);
        ControllerMonsterSynergy* controller = SynergyControllerOf(character);
        // Only idle controllers qualify, which keeps a monster from joining two teams.
        if (controller == nullptr || controller->GetMode() != ModeIdle)
            continue;
        members.push_back({character, controller, region->GetRelativePosition(character->GetCoords().GetOrigin())});
        if (const uint32_t enemy = controller->GetCurrentEnemy(); enemy != 0)
            ++fighting[enemy];
    }
    uint32_t enemy = 0;
    int most = 0;
    for (const auto& [id, count] : fighting)
        if (count > most) {
            most = count;
            enemy = id;
        }
    // Those fighting someone else, or no one, count towards the size too. With a team size of 6,
    // four on one enemy and two without any are enough, and all six are turned on that enemy.
    if (enemy == 0 || static_cast<int>(members.size()) < teamSize)
        return;

    // The list cannot be empty here, since an enemy was found and only members supply enemies.
    float least[2] = {members[0].position.x, members[0].position.z};
    float greatest[2] = {least[0], least[1]};
    for (const Candidate& member : members) {
        least[0] = std::min(least[0], member.position.x);
        least[1] = std::min(least[1], member.position.z);
        greatest[0] = std::max(greatest[0], member.position.x);
        greatest[1] = std::max(greatest[1], member.position.z);
    }
    // Stored as least x, least z, width and depth, and kept for DebugRender. Members from x 2 to x
    // 8 give a width of 6 and a centre at x 5.
    teamRect[0] = least[0];
    teamRect[1] = least[1];
    teamRect[2] = greatest[0] - least[0];
    teamRect[3] = greatest[1] - least[1];
    const Vec3 centre(teamRect[0] + teamRect[2] * 0.5f, 0.0f, teamRect[1] + teamRect[3] * 0.5f);
    size_t centreIndex = 0;
    float nearest = 999999.0f;
    for (size_t i = 0; i < members.size(); ++i)
        if (const float distance = (members[i].position - centre).Length(); distance < nearest) {
            nearest = distance;
            centreIndex = i;
        }

    const Skill* skill = synergyAttack.skillId != 0 ? ObjectManager::Get()->GetObject<Skill>(synergyAttack.skillId)
                                                    : nullptr;
    // All checks that can still call the attack off come before the first change to another
    // controller, so a failed search leaves nobody half enrolled.
    if (skill == nullptr || skill->GetReason() != Skill_UseQueryUsable)
        return;
    // The roll runs from 0 to 99. With a chance of 30, a roll of 30 goes on and 31 gives up until
    // the next search.
    if (Rand15() % 100 > synergyAttack.chance)
        return;
    ControllerAIState* state = GetExecutingState();
    // Reach is judged by the searcher's own state, even if another monster becomes the leader.
    if (state == nullptr || !state->CloseEnoughToUseSkill(enemy, synergyAttack.skillId))
        return;

    // A copy, because sorting and shrinking the list below would put another member behind a
    // reference.
    const Candidate leader = members[centreIndex];
    // Trimmed only when a second full team could be left over: with a size of 6, 11 candidates all
    // join, while 12 are cut to the 6 nearest the leader. The leader's own distance is 0, so it
    // sorts to the front. The test for a positive size prevents a size of 0 from emptying the
    // list.
    if (teamSize > 0 && static_cast<int>(members.size()) >= 2 * teamSize) {
        std::stable_sort(members.begin(), members.end(), [&](const Candidate& a, const Candidate& b) {
            return (a.position - leader.position).Length() < (b.position - leader.position).Length();
        });
        members.resize(static_cast<size_t>(teamSize));
    }

    leader.controller->SetMostHatedEnemy(enemy);
    // Must precede the loop, where the members read their team number from the leader.
    leader.controller->SetLeader(PickTeam());
    const WorldVec3 searcherPoint = monster->GetAttachedCoords(SynergyTargetPoint()).GetOrigin();
    for (const Candidate& member : members) {
        if (member.character != leader.character)
            member.controller->SetSlave(leader.controller->GetTeamNumber());
        member.controller->SetMostHatedEnemy(enemy);
        ChaosBeam* beam = nullptr;
        if (!beamRecord.empty()) {
            Object* made = ObjectManager::Get()->CreateObjectFromFile(beamRecord);
            beam = DynamicCast<ChaosBeam>(made);
            // A record that yields some other kind of object is destroyed again, as nothing else
            // would hold on to it.
            if (beam == nullptr && made != nullptr)
                ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
        }
        if (beam != nullptr) {
            beam->SetNumBeams(beamCount);
            // Random offset and speed keep the beams from moving in step; the time scale falls
            // between 40 and 89.5.
            beam->SetOffset(Rand15() % 500);
            beam->SetTimeScale(static_cast<float>(Rand15() % 100) * 0.5f + 40.0f);
            beam->SetAmpScale(0.01f);
            beam->SetEndPoints(member.character->GetAttachedCoords(SynergyTargetPoint()).GetOrigin(), searcherPoint);
            // The beam starts at zero extent and is drawn out by Lead as the charge grows. Lead
            // also moves its far end from the searcher to the leader.
            beam->SetTopBottomPercent(0.0f, 0.0f);
            leader.character->Attach(beam, Coords::Identity(), Name::noName, false, false);
        }
        // A member without a beam is still one, so that Disband releases it.
        leader.controller->AddComrade({member.character->GetObjectId(), beam != nullptr ? beam->GetObjectId() : 0});
    }
}

void ControllerMonsterSynergy::Lead(int ms)
{
    Character* leader = GetCharacter();
    if (leader == nullptr)
        return;
    // Runs from 0 to 1: with a charge time of 1000 and 250 left it is 0.75. A charge time of 0
    // counts as finished at once and avoids dividing by zero.
    const float progress =
            chargeTime > 0 ? 1.0f - static_cast<float>(chargeCountdown) / static_cast<float>(chargeTime) : 1.0f;
    if (progress < 1.0f) {
        const std::vector<uint32_t> friends = FriendsInRadius(*leader);
        int remaining = 0;
        for (const Comrade& comrade : comrades)
            remaining += std::find(friends.begin(), friends.end(), comrade.first) != friends.end();
        // Checked only while charging. A team of 11 with a required size of 6 may lose five
        // comrades and go on; the sixth loss breaks it up.
        if (remaining < teamSize) {
            Disband();
            return;
        }
    } else if (!superAttackStarted) {
        // Set before the state change, because entering the state may disband the team and clear
        // the flag. Set afterwards, it would stay true and block the next super attack.
        superAttackStarted = true;
        SetState("SuperAttack", ControllerAIStateData(GetCurrentEnemy(), 0, 0, WorldVec3()));
        // The super attack may have ended the team at once.
        if (mode != ModeLeader)
            return;
    }
    // Held at 0 so that progress cannot pass 1. Since progress was worked out earlier, the attack
    // starts on the update after the countdown runs out.
    chargeCountdown = std::max(0, chargeCountdown - ms);
    const WorldVec3 leaderPoint = leader->GetAttachedCoords(SynergyTargetPoint()).GetOrigin();
    for (const Comrade& comrade : comrades) {
        const Character* member = SynergyCharacterById(comrade.first);
        ChaosBeam* beam = SynergyBeamById(comrade.second);
        // A comrade that is gone, or that never had a beam, is passed over without ending the
        // team.
        if (member == nullptr || beam == nullptr)
            continue;
        beam->SetEndPoints(member->GetAttachedCoords(SynergyTargetPoint()).GetOrigin(), leaderPoint);
        beam->SetTopBottomPercent(progress, 0.0f);
    }
}

void ControllerMonsterSynergy::Disband()
{
    superAttackStarted = false;
    ResetTimer();
    // Taken first: a member's own Disband must not walk this list meanwhile.
    std::vector<Comrade> members;
    members.swap(comrades);
    for (const Comrade& comrade : members) {
        if (ChaosBeam* beam = SynergyBeamById(comrade.second); beam != nullptr) {
            // The beam is taken off the entity that carries it before it is let go.
            if (Entity* parent = beam->GetParent(); parent != nullptr)
                parent->Detach(beam);
            beam->Liberate();
        }
        // Comrades that no longer exist give null and are skipped; the others can search again
        // once their own countdown allows.
        if (ControllerMonsterSynergy* controller = SynergyControllerOf(SynergyCharacterById(comrade.first)))
            controller->SetIdle();
    }
    // The leader too, or its finished charge would start the super attack
    // again alone.
    SetIdle();
}

void ControllerMonsterSynergy::DebugRender()
{
    ControllerMonster::DebugRender();
    const Character* monster = GetCharacter();
    Region* region = monster != nullptr ? monster->GetRegion() : nullptr;
    DebugRenderManager* debug = DebugRenderManager::Get();
    if (region == nullptr || debug == nullptr)
        return;
    const float y = region->GetRelativePosition(monster->GetCoords().GetOrigin()).y;
    // Drawn anew on each call, so the box flickers and overlapping boxes of several monsters can
    // be told apart.
    const Color colour(static_cast<float>(Rand15() % 1000) * 0.001f, static_cast<float>(Rand15() % 1000) * 0.001f,
                       static_cast<float>(Rand15() % 1000) * 0.001f, 1.0f);
    // A box is given by centre and half size, so the half size is added to the corner: a corner at
    // x 2 with width 6 gives a centre at x 5. The rectangle is that of the last search with enough
    // candidates, even if no team came of it.
    const Vec3 half(teamRect[2] * 0.5f, 0.05f, teamRect[3] * 0.5f);
    debug->RenderBox(region, ABBox(Vec3(teamRect[0], y, teamRect[1]) + half, half), colour);
    // A small white box marks the corner with the least x and z.
    debug->RenderBox(region, ABBox(Vec3(teamRect[0], y, teamRect[1]), Vec3(0.1f, 0.1f, 0.1f)),
                     Color(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace GAME
