/*
 * Brings the application up against a simulated device hub instead of real HID, and opens a main
 * window whose device selector shows a chosen set of plugged devices. StartSimulatedDesktop must
 * run before OpenWindowShowing, because it installs the simulated backend that the window's
 * devices talk through. EndSimulatedDesktop takes that backend away again. Failures come back as a
 * null result, with the reason written to the QString out-parameter.
 */
#include "tests/app/simulated_desktop.h"

#include "app/device_option_ui.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/start_up.h"
#include "hid/hid_backend.h"
#include "sim/sim_hid_backend.h"

#include <QTest>

#include <algorithm>

namespace q31::test {
namespace {

// Upper bound, in milliseconds, for every selector entry to come on show.
constexpr int kShowTimeoutMs = 10000;

}  // namespace

std::shared_ptr<q31::sim::SimHub> StartSimulatedDesktop(QString* error)
{
    std::shared_ptr<q31::sim::SimHub> hub = q31::sim::SimHub::FromDataFolder(error);
    // A null hub ends the start before any backend, resource or message is set up, leaving error
    // as FromDataFolder left it.
    if (!hub)
        return nullptr;
    q31::hid::SetHidBackend(std::make_shared<q31::sim::SimHidBackend>(hub));
    SetupResources();
    RegisterInstanceMessage();
    RegisterGuidMessages();
    return hub;
}

void EndSimulatedDesktop()
{
    q31::hid::SetHidBackend(nullptr);
}

std::unique_ptr<CMainWnd> OpenWindowShowing(q31::sim::SimHub& hub, const std::vector<Plugging>& devices, QString* error)
{
    auto window = std::make_unique<CMainWnd>();
    if (!window->CreateMainWindow()) {
        *error = QStringLiteral("the main window could not be created");
        return nullptr;
    }
    for (const auto& [device, route] : devices) {
        // Plug reports failure as a non-empty Outcome. The first failure stops the loop, and
        // devices plugged before it stay plugged.
        if (const q31::sim::Outcome failed = hub.Plug(device, route); !failed.empty()) {
            *error = QString::fromStdString(failed);
            return nullptr;
        }
    }
    // The wait asks for exactly one visible selector entry per requested device, so a device that
    // shows an extra entry also fails the wait.
    const bool allShown = QTest::qWaitFor(
        [&] {
            const std::vector<CDeviceOptionUI*>& entries = window->SelectorEntries();
            // The keyboard and mouse are made once the window is up, plugged in or not.
            return window->DeviceOfKind(kKindKeyboard) && window->DeviceOfKind(kKindMouse) &&
                   entries.size() == devices.size() &&
                   std::all_of(entries.begin(), entries.end(), [](const CDeviceOptionUI* entry) { return entry->IsEntryVisible(); });
        },
        kShowTimeoutMs);
    if (!allShown) {
        *error = QStringLiteral("not every device came on show");
        return nullptr;
    }
    return window;
}

}  // namespace q31::test
