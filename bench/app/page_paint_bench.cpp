// What one picture of the keyboard page's live lights costs the UI thread:
// every key gets a new colour, the keyboard hands the colours to its key
// buttons, and the key panel is painted at once, as the window's next paint
// would. The page is on show in a window over the simulated keyboard.
// Reported as "ui_us_per_picture".
#include "app/device_option_ui.h"
#include "app/main_wnd.h"
#include "devices/halvorin_usb_device.h"
#include "controls/select_panel_ui.h"
#include "hid/hid_catalogue.h"
#include "tests/app/simulated_desktop.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using q31::sim::Route;

DWORD MovingColour(std::uint32_t picture, int light)
{
    return 0xFF000000u | ((picture * 0x010307u + std::uint32_t(light) * 0x1F2F3Fu) & 0x00FFFFFFu);
}

void BM_KeyboardPagePicture(benchmark::State& state)
{
    QString error;
    const auto hub = q31::test::StartSimulatedDesktop(&error);
    std::unique_ptr<CMainWnd> window;
    if (hub)
        window = q31::test::OpenWindowShowing(*hub, {{"keyboard", Route::Cable}, {"mouse", Route::Cable}}, &error);
    CHalvorinUSBDevice* keyboard = window ? window->DeviceOfKind(kKindKeyboard) : nullptr;
    if (!keyboard || !keyboard->GetSelectPanel()) {
        state.SkipWithError(error.isEmpty() ? "no keyboard page" : error.toStdString().c_str());
        q31::test::EndSimulatedDesktop();
        return;
    }
    window->ShowWindow(true, false);
    if (!QTest::qWaitForWindowExposed(window->GetHWND())) {
        state.SkipWithError("the window did not come on show");
        return;
    }
    for (CDeviceOptionUI* entry : window->SelectorEntries()) {
        if (entry->GetDevice() == keyboard)
            entry->SelectPage();
    }
    CSelectPanelUI* panel = keyboard->GetSelectPanel();
    std::uint32_t picture = 0;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        for (int light = 0; light < keyboard->GetLightCount(); ++light)
            keyboard->SetDevedOzirav(light, MovingColour(picture, light));
        const auto start = std::chrono::steady_clock::now();
        keyboard->PaintLedPreview();
        panel->update();
        QCoreApplication::sendPostedEvents();
        const auto spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        total += spent;
        ++picture;
    }
    state.counters["ui_us_per_picture"] =
        std::chrono::duration<double, std::micro>(total).count() / double(std::max<std::uint32_t>(picture, 1));
    window.reset();
    q31::test::EndSimulatedDesktop();
}
BENCHMARK(BM_KeyboardPagePicture)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
