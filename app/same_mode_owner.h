#pragma once
// "Same on all devices": the current device's effect, mapped to each kind,
// given to every open device and run in step by the synchronised lighting
// engine, which writes the light records that each device's live frame sends.
#include "lighting/sync_lighting_engine.h"

#include <functional>
#include <vector>

class CHalvorinUSBDevice;

namespace q31::app {

class CSameModeOwner {
public:
    // Every device object: keyboards, then mice, then mouse pads, then headsets.
    using Devices = std::function<std::vector<CHalvorinUSBDevice*>()>;

    explicit CSameModeOwner(Devices devices, lighting::CSyncLightingEngine::Clock clock =
                                                 lighting::CSyncLightingEngine::SteadyMilliseconds);

    // The device may follow the engine from now on; it must outlive Stop.
    void AddDevice(CHalvorinUSBDevice& device);
    void Start() { m_engine.Start(); }
    void Stop() { m_engine.Stop(); }

    // Offered on every editor with two or more devices shown; withdrawn, no
    // device follows any more.
    void OfferSameMode(bool available);
    // The click on "deng_same_mode" in the editor of current. False when its
    // effect has no class, so nothing changed.
    bool StartSameMode(CHalvorinUSBDevice& current);

    lighting::CSyncLightingEngine& Engine() { return m_engine; }

private:
    Devices m_devices;
    lighting::CSyncLightingEngine m_engine;
};

}  // namespace q31::app
