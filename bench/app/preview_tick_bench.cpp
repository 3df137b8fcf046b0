// What a picture of the selector entries' light previews costs the UI thread,
// with all four simulated devices on their cables and the window on show, the
// lights changing on every picture as a running effect makes them (lights
// that stand still cost the UI thread nothing: their thread asks for no
// picture). Reported as "ui_us_per_picture", the four entries together.
#include "app/device_option_ui.h"
#include "app/main_wnd.h"
#include "devices/halvorin_usb_device.h"
#include "tests/app/simulated_desktop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using q31::sim::Route;

// As often as the entries paint at most.
constexpr auto kTickInterval = std::chrono::milliseconds(40);

// A colour word that differs from light to light and from tick to tick.
DWORD MovingColour(std::uint32_t tick, int light)
{
    return 0xFF000000u | ((tick * 0x010307u + std::uint32_t(light) * 0x1F2F3Fu) & 0x00FFFFFFu);
}

void BM_PreviewPictureMovingLights(benchmark::State& state)
{
    QString error;
    const auto hub = q31::test::StartSimulatedDesktop(&error);
    std::unique_ptr<CMainWnd> window;
    if (hub)
        window = q31::test::OpenWindowShowing(
            *hub, {{"keyboard", Route::Cable}, {"mouse", Route::Cable}, {"mousepad", Route::Cable}, {"headset", Route::Cable}},
            &error);
    if (!window) {
        state.SkipWithError(error.toStdString().c_str());
        q31::test::EndSimulatedDesktop();
        return;
    }
    const std::vector<CDeviceOptionUI*> entries = window->SelectorEntries();

    std::uint32_t tick = 0;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        for (CDeviceOptionUI* entry : entries) {
            CHalvorinUSBDevice* device = entry->GetDevice();
            for (int light = 0; light < device->GetLightCount(); ++light)
                device->SetDevedOzirav(light, MovingColour(tick, light));
        }
        const auto start = std::chrono::steady_clock::now();
        for (CDeviceOptionUI* entry : entries)
            entry->PaintPreview();
        const auto spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        total += spent;
        ++tick;
        std::this_thread::sleep_for(kTickInterval);
    }
    state.counters["ui_us_per_picture"] =
        std::chrono::duration<double, std::micro>(total).count() / double(std::max<std::uint32_t>(tick, 1));
    window.reset();
    q31::test::EndSimulatedDesktop();
}

BENCHMARK(BM_PreviewPictureMovingLights)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
