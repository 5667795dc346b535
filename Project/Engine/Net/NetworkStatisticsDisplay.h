#pragma once

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// The engine's overlay of network statistics. Each frame the engine lets it
// take its sample; it samples and shows only when switched on, both at once.
class NetworkStatisticsDisplay : public DisplayWidget
{
public:
    NetworkStatisticsDisplay();
    ~NetworkStatisticsDisplay() override;

    void Render(GraphicsCanvas& canvas) override;
    // The per-frame sampling step; nothing while sampling is off.
    void Sample();

    void Show(bool show) { shown = show; }
    bool IsShown() const { return shown; }
    void SetSampling(bool enable) { sampling = enable; }
    bool IsSampling() const { return sampling; }
    unsigned GetSampleCount() const { return sampleCount; }

private:
    bool shown = false;
    bool sampling = false;
    unsigned sampleCount = 0;
};

} // namespace GAME
