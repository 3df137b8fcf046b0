/*
 * Registers with the main window's notification owners so that the settings button, the tray menu
 * entry and the open-settings message each queue an open of the settings window. While the window
 * exists, it forwards language changes and update progress to it. Open builds the window from the
 * installed devices and application version, attaches the SDK server section, places the window
 * and runs it modally. Once the window returns, Open destroys the section and then the window.
 */
#include "app/settings_opener.h"

#include "app/device_option_ui.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/sdk_server_owner.h"
#include "devices/halvorin_usb_device.h"
#include "ui/menu_wnd.h"

#include <QMetaObject>

namespace q31::app {
namespace {

// Given in unscaled pixels; Place multiplies them by the DPI scale.
constexpr int kRightGap = 30;
constexpr int kTopGap = 60;

}  // namespace

CSettingsOpener::CSettingsOpener(CMainWnd& main) : m_main(main)
{
    CNotifyOwners& owners = main.NotifyOwners();
    owners.Register(NotifyOwner::Settings, [this](TNotifyUI& msg) {
        if (msg.sType == QLatin1String("click"))
            OpenLater(false);
    });
    // The message and the menu open the window centred; only the button click places it beside the
    // main window.
    owners.RegisterMessage(CMainWnd::kOpenSettings, [this](WPARAM, LPARAM) { OpenLater(true); });
    owners.RegisterMessage(CMenuWnd::kMenuCommand, [this](WPARAM wParam, LPARAM) {
        const auto* command = reinterpret_cast<const MenuCmd*>(wParam);
        if (command && command->szName == QLatin1String("setwnd_menu"))
            OpenLater(true);
    });
    // The main window switches the language after its owners hear of it: the
    // window repaints once that is done.
    owners.RegisterMessage(CMainWnd::kLanguageChanged, [this](WPARAM wParam, LPARAM lParam) {
        if (m_window)
            PostMessageTo(*m_window, CSetWnd::kLanguageChanged, wParam, lParam);
    });
    // Registered only when the progress message id is non-zero.
    if (g_msgUpdateProgress != 0) {
        owners.RegisterMessage(g_msgUpdateProgress, [this](WPARAM wParam, LPARAM lParam) {
            if (m_window)
                SendMessageTo(*m_window, g_msgUpdateProgress, wParam, lParam);
        });
    }
}

CSettingsOpener::~CSettingsOpener() = default;

void CSettingsOpener::OpenLater(bool centred)
{
    QMetaObject::invokeMethod(&m_context, [this, centred] { Open(centred); }, Qt::QueuedConnection);
}

void CSettingsOpener::Open(bool centred)
{
    // A request while the window exists only brings it to the front.
    if (m_window) {
        m_window->ShowWindow(true, true);
        return;
    }
    m_window = std::make_unique<CSetWnd>(&m_main, m_main.GetLanguageIndex(),
                                         update::ListedComponents(InstalledDevices(), update::ReadInstalledAppVersion()),
                                         update::ReadUpdateService());
    m_window->Create(m_main.GetHWND(), QStringLiteral("SetWnd"), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW,
                     QRect(0, 0, CSetWnd::kWidth, CSetWnd::kHeight));
    m_window->SetDPI(m_main.GetPaintManager().GetDPI());
    CSdkServerOwner& server = m_main.SdkServer();
    // The lambdas hold a reference to the main window's server, which has to outlive the section.
    m_sdkSection = std::make_unique<CSdkServerSection>(
        m_window->GetHWND(), CSdkServerSection::Server{[&server] { return server.ApplySettings(); },
                                                       [&server] { return server.Status(); }});
    Place(centred);
    m_window->ShowModal();
    // The section is dropped before the window whose widgets it binds.
    m_sdkSection.reset();
    m_window.reset();
}

void CSettingsOpener::ShowSdkStatus()
{
    if (m_sdkSection)
        m_sdkSection->ShowStatus();
}

void CSettingsOpener::Close()
{
    if (!m_window)
        return;
    m_window->StopWorkers();
    m_window->Close(IDCANCEL);
}

std::vector<update::InstalledDevice> CSettingsOpener::InstalledDevices() const
{
    std::vector<update::InstalledDevice> devices;
    for (const CDeviceOptionUI* entry : m_main.SelectorEntries()) {
        CHalvorinUSBDevice* device = entry->GetDevice();
        // Devices with no open command link are left out of the update check.
        if (!device || !device->CommandLink().IsOpen())
            continue;
        CDeviceLink& link = device->CommandLink();
        // The version comes from the interface the link uses: the receiver's in receiver mode, the
        // cable's otherwise.
        const CHidDevice& hid = link.IsReceiverMode() ? link.ReceiverInterface() : link.CableInterface();
        devices.push_back({static_cast<std::uint16_t>(device->GetType()), hid.Attributes().versionNumber});
    }
    return devices;
}

void CSettingsOpener::Place(bool centred)
{
    QWidget* main = m_main.GetHWND();
    QWidget* window = m_window->GetHWND();
    // The window is centred when asked to be, or when the main window is missing or hidden.
    if (centred || !main || !window || !main->isVisible()) {
        m_window->CenterWindow();
        return;
    }
    const double scale = m_main.GetPaintManager().GetDPIScale();
    const QRect frame = main->frameGeometry();
    // For example, at scale 1.5, with a frame right edge of 999 and a window 630 wide, x is 1000 -
    // 630 - 45 = 325 and y is the frame top plus 90.
    window->move(frame.right() + 1 - window->width() - int(kRightGap * scale), frame.top() + int(kTopGap * scale));
}

}  // namespace q31::app
