#pragma once

#include <string>
#include <vector>

#include "Engine/Models/Actor.h"

namespace GAME {

// An invisible marker with a radius and a description that shows as a named
// place on the detail map. Seen only in the editor, scaled to its extent.
class AreaOfInterest : public Actor
{
    GAME_DECLARE_CLASS(AreaOfInterest)

public:
    AreaOfInterest();

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;

    float GetRadius() const { return radius; }
    const std::string& GetDescription() const { return description; }

private:
    std::string description;
    float radius = 1.0f;
};

} // namespace GAME
