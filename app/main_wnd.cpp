/*
 * Runs the main window. It builds the notification owners and wires each feature owner's callbacks
 * to this window. Bus deliveries are screened by AcceptFromBus: copy-data records go to audio
 * lighting and everything else to HandleMessage, where the owners see each message first. UI
 * notifications reach the owners through Notify. CreateMainWindow shows and hides the window off
 * screen so that windowinit runs OnWindowInit and starts the workers; the first real show builds
 * the unplugged keyboard and mouse pages after the first paint, and OnFinalMessage stops the
 * workers before quitting.
 */
#include "app/main_wnd.h"
#include "app/startup_profile.h"

#include "app/about_wnd.h"
#include "app/audio_lighting_owner.h"
#include "app/bus_message_filter.h"
#include "app/device_option_ui.h"
#include "app/game_event_owner.h"
#include "app/language_config.h"
#include "app/lighting_owner.h"
#include "app/key_set_owner.h"
#include "app/macro_owner.h"
#include "app/notify_routes.h"
#include "app/profile_owner.h"
#include "app/registered_messages.h"
#include "app/same_mode_owner.h"
#include "app/sdk_server_owner.h"
#include "app/skin_frame.h"
#include "app/sound_owner.h"
#include "app/settings_opener.h"
#include "devices/halvorin_usb_device.h"
#include "lighting/music_wnd.h"
#include "platform/bus_client.h"
#include "platform/debug_log.h"
#include "platform/registry_settings.h"
#include "ui/container_ui.h"
#include "ui/control_text.h"
#include "ui/dialog_builder.h"
#include "ui/menu_wnd.h"
#include "ui/msg_wnd.h"
#include "ui/option_ui.h"
#include "ui/resource_manager.h"

#include <algorithm>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 572;
// Each stopping step waits at most this long.
constexpr int kWorkerStopMs = 1000;
// The tray menu opens from a timer this many milliseconds after the right-button release, not
// inside the tray message itself.
constexpr UINT kTrayMenuDelayMs = 10;
// The DPI setup runs this long after windowinit, from the timer handler.
constexpr UINT kDpiSetupDelayMs = 100;
const QString kTrayIcon = QStringLiteral("common/q31_mark.svg");

// The sub-trees the builder makes from their own skin files.
struct SubTree {
    const char* className;
    const char* skin;
};
// CreateControl builds these subtrees by class name; a name not listed gets null.
constexpr std::array<SubTree, 8> kSubTrees = {{
    {"DeviceProfileUI", "XML/CustomControlXML/DeviceProfile.xml"},
    {"LightSetControlUI", "XML/CustomControlXML/LightControl.xml"},
    {"Voice6533SetControlUI", "XML/CustomControlXML/Voice6533Control.xml"},
    {"MagicSetControlUI", "XML/CustomControlXML/MagicControl.xml"},
    {"KeySetControlUI", "XML/CustomControlXML/KeySetControl.xml"},
    {"MacroSetControlUI", "XML/CustomControlXML/MacroControl.xml"},
    {"ShootKeySetControlUI", "XML/CustomControlXML/ShootControl.xml"},
    {"VirtualSetControlUI", "XML/CustomControlXML/VirtualSet.xml"},
}};

// Calls back on the given events of the objects it is installed on.
class CEventWatch : public QObject {
public:
    CEventWatch(std::initializer_list<QEvent::Type> types, std::function<void(QEvent::Type)> onEvent)
        : m_types(types), m_onEvent(std::move(onEvent))
    {
    }

protected:
    // Only the listed types call back. The event is never consumed, because the base filter's
    // result is returned.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_types.contains(event->type()))
            m_onEvent(event->type());
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QEvent::Type> m_types;
    std::function<void(QEvent::Type)> m_onEvent;
};

// Keyboards and mice: made before they are first plugged in, with key pages and battery polling.
constexpr std::array kKeyboardAndMouse = {kKindKeyboard, kKindMouse};
// The devices whose lights this program drives.
constexpr std::array kLitKinds = {kKindKeyboard, kKindMouse, kKindMousePad};

// Asleep, discovery is still heard, so a device that came or went meanwhile is
// not lost; and the tray, so a wake-up that went unseen never leaves a program
// that cannot be quit.
bool HeardWhileAsleep(UINT message, WPARAM wParam)
{
    switch (message) {
    case UM_DEVICE_ARRIVAL:
    case UM_DEVICE_REMOVAL:
    case CTrayIcon::kDefaultMessage:
    case CMenuWnd::kMenuCommand:
        return true;
    case WM_TIMER:
        // Of the timers, only the tray menu's is heard while asleep.
        return wParam == CMainWnd::kTimerTrayMenu;
    default:
        return false;
    }
}

}  // namespace

CMainWnd::CMainWnd()
    : m_busEndpoint([this](const q31::bus::BusDelivery& delivery) {
          QString why;
          const auto accepted = q31::app::AcceptFromBus(delivery, &why);
          if (!accepted) {
              // A refused message is logged with its number as four hex digits, such as 0x002a,
              // and is answered with 0.
              OutputDebugText(QStringLiteral("refused bus message 0x%1: %2")
                                  .arg(delivery.message, 4, 16, QLatin1Char('0'))
                                  .arg(why));
              return LRESULT(0);
          }
          if (accepted->isCopyData) {
              m_audioLighting->TakeRecord(*accepted);
              return LRESULT(0);
          }
          // Other accepted messages take the same path as the window's own messages.
          return HandleMessage(accepted->message, accepted->wParam, accepted->lParam);
      }),
      m_owners([this](UINT timerId, UINT elapseMs) { return SetTimer(timerId, elapseMs); }),
      m_skinBackground([this] { return m_pm.FindControl<CContainerUI>(QStringLiteral("root")); })
{
    m_owners.Register(q31::app::NotifyOwner::MainWindow, [this](TNotifyUI& msg) { OnOwnControl(msg); });
    m_owners.Register(q31::app::NotifyOwner::FunctionTabs, [this](TNotifyUI& msg) { OnFunctionTab(msg); });
    m_owners.Register(q31::app::NotifyOwner::SkinChooser, [this](TNotifyUI& msg) {
        if (msg.sType == QLatin1String("click"))
            CSkinFrame::Open(GetHWND(), msg.pSender);
    });
    // The same-mode callback registered next reads m_sameMode when a click comes, not at
    // registration.
    m_sameMode = std::make_unique<q31::app::CSameModeOwner>([this] { return AllDevices(); });
    q31::app::RegisterLightingOwner(m_owners, [this](CHalvorinUSBDevice& device) { m_sameMode->StartSameMode(device); });
    m_gameEvents = std::make_unique<q31::app::CGameEventOwner>(m_owners, [this] { return CurrentDevice(); });
    m_settings = std::make_unique<q31::app::CSettingsOpener>(*this);
    m_sdkServer = std::make_unique<q31::app::CSdkServerOwner>(
        [this](int kind) { return DevicesOfKind(kind); },
        [this](const CHalvorinUSBDevice& device) { return EntryOf(device) && EntryOf(device)->IsEntryVisible(); });
    m_sdkServer->OnStatusChanged([this] { m_settings->ShowSdkStatus(); });
    m_macros = std::make_unique<q31::app::CMacroOwner>(*this);
    // The key capture uses the macro owner's hook, so m_macros must exist first.
    m_keySet = std::make_unique<q31::app::CKeySetOwner>(m_owners, m_macros->Hook());
    // The same prompts serve the profile owner and, through notice, the sound owner.
    const q31::app::ProfilePrompts prompts = q31::app::DesktopProfilePrompts([this] { return GetHWND(); });
    m_profiles = std::make_unique<q31::app::CProfileOwner>(m_owners, prompts);
    // Audio lighting reaches the window only through these hooks: the shown devices, the first
    // keyboard or null, a message box, the level bar's visibility and the music window.
    m_audioLighting = std::make_unique<q31::app::CAudioLightingOwner>(q31::app::AudioLightingHooks{
        [this] { return ShownDevices(); },
        [this]() -> CHalvorinUSBDevice* {
            const std::vector<CHalvorinUSBDevice*> keyboards = DevicesOfKind(kKindKeyboard);
            return keyboards.empty() ? nullptr : keyboards.front();
        },
        [this](const QString& text) { ShowMessageBox(GetHWND(), {}, text, m_dpi, false, 0); },
        [this](bool shown) {
            if (QWidget* bar = m_pm.FindControl(QStringLiteral("level_colour_bar")))
                bar->setVisible(shown);
        },
        [this](const q31::lighting::MusicStyleSet& styles) { return CMusicWnd::Run(*this, styles); }});
    m_audioLighting->Register(m_owners);
    m_profiles->OnProfileReset([this] { m_audioLighting->ResetStyles(); });
    q31::app::RegisterSoundOwner(m_owners, [this] { return CurrentHeadsetSound(); }, prompts.notice);
}

CMainWnd::~CMainWnd()
{
    // Stops the workers before the members they use are destroyed.
    StopWorkers();
}

bool CMainWnd::CreateMainWindow()
{
    if (!Create(nullptr, QString::fromLatin1(kTitle), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
                                                         WS_SYSMENU | WS_MINIMIZEBOX,
                0, QRect(0, 0, kWidth, kHeight)))
        return false;
    // "windowinit" comes with the first show; the window hides itself again
    // there and shows once the first device scan is done.
    GetHWND()->setAttribute(Qt::WA_DontShowOnScreen, true);
    GetHWND()->show();
    GetHWND()->hide();
    // The attribute is cleared again, so every later show is visible.
    GetHWND()->setAttribute(Qt::WA_DontShowOnScreen, false);
    CenterWindow();
    // A failure to open the bus endpoint is only logged; the window is still reported as created.
    if (!m_busEndpoint.Open(QString::fromLatin1(kClassName), QString::fromLatin1(kTitle)))
        OutputDebugText(QStringLiteral("the main window is not reachable by other programs"));
    return true;
}

bool CMainWnd::IsKeyboardOrMouse(int kind)
{
    return std::ranges::find(kKeyboardAndMouse, kind) != kKeyboardAndMouse.end();
}

void CMainWnd::InitWindow()
{
    OutputDebugText(QStringLiteral("InitWindow"));
    // A control missing from the skin leaves its pointer null; m_deviceSwitch and m_selectLayout
    // are checked before use.
    m_deviceSwitch = m_pm.FindControl<CTabLayoutUI>(QStringLiteral("device_switch"));
    m_powerSwitch = m_pm.FindControl<CTabLayoutUI>(QStringLiteral("device_power_switch"));
    m_selectLayout = m_pm.FindControl(QStringLiteral("device_select_layout"));
    m_noDevicePanel = m_pm.FindControl(QStringLiteral("No_device_Link"));
    // Both buttons are hidden, though OnClick still handles them.
    for (const char* hidden : {"maxbtn", "restorebtn"}) {
        if (QWidget* button = m_pm.FindControl(QString::fromLatin1(hidden)))
            button->hide();
    }
    SetIcon(kTrayIcon);
    m_skinBackground.ApplyStoredChoice();
    // One watch keeps m_active and m_hover up to date; a change to either one reaches OnActivity
    // with the other value kept.
    m_activityWatch = std::make_unique<CEventWatch>(
        std::initializer_list<QEvent::Type>{QEvent::WindowActivate, QEvent::WindowDeactivate, QEvent::Enter,
                                            QEvent::Leave, QEvent::Show},
        [this](QEvent::Type type) {
        switch (type) {
        case QEvent::Show:
            // Not the show that starts the window: it hides again at once.
            if (m_initialised)
                CreateUnpluggedAfterFirstPaint();
            break;
        case QEvent::WindowActivate:
            OnActivity(true, m_hover);
            break;
        case QEvent::WindowDeactivate:
            OnActivity(false, m_hover);
            break;
        case QEvent::Enter:
            OutputDebugText(QStringLiteral("鼠标移入"));
            OnActivity(m_active, true);
            break;
        // Leave is the only listed type left for the default branch.
        default:
            OutputDebugText(QStringLiteral("鼠标移出"));
            OnActivity(m_active, false);
            break;
        }
    });
    GetHWND()->installEventFilter(m_activityWatch.get());
    if (m_selectLayout) {
        // Installed on both the selector and its parent, so a resize of either one re-checks
        // whether the arrows are needed.
        m_selectorWatch = std::make_unique<CEventWatch>(
            std::initializer_list<QEvent::Type>{QEvent::Resize, QEvent::LayoutRequest},
            [this](QEvent::Type) { UpdateSelectorArrows(); });
        m_selectLayout->installEventFilter(m_selectorWatch.get());
        if (m_selectLayout->parentWidget())
            m_selectLayout->parentWidget()->installEventFilter(m_selectorWatch.get());
    }
    UpdateSelectorArrows();
    new CSleepWatch([this](bool sleeping) { OnSleep(sleeping); }, GetHWND());
    // Without a tray icon, HideToTray minimises the window instead of hiding it.
    m_hasTray = m_trayIcon.CreateTrayIcon(this, kTrayIcon, QString::fromLatin1(kTitle));
}

void CMainWnd::OnWindowInit()
{
    // windowinit can come more than once; only the first one runs.
    if (m_initialised)
        return;
    q31::bus::BroadcastBusMessage(g_msgLightOwner, 1, 1);
    // The stored language setting is matched against the configured languages to pick the index.
    ApplyLanguage(q31::app::LanguageIndexFor(q31::app::ReadLanguageConfig(), q31::ReadLanguageSetting()));
    UpdateNoDevicePanel();
    GetHWND()->hide();
    StartDiscovery();
    m_sameMode->Start();
    m_sdkServer->ApplySettings();
    m_audioLighting->Start();
    // The DPI setup waits for this timer; when it fires, HandleMessage runs SetupDpi and connects
    // audio lighting.
    SetTimer(kTimerDpiSetup, kDpiSetupDelayMs);
    // Set last, so a Show event during this startup does not build the unplugged pages yet.
    m_initialised = true;
}

void CMainWnd::CreateUnpluggedKeyboardAndMouse()
{
    // std::exchange makes the first call the only one that does the work, even when several posted
    // calls arrive; a closing window builds nothing.
    if (std::exchange(m_unpluggedCreated, true) || m_closing)
        return;
    // Once the pages are made the watch is dropped, so later exposes schedule nothing.
    m_firstExposeWatch.reset();
    // The mouse and the keyboard exist before they are first plugged in.
    for (const DeviceOptionRow& option : kDeviceOptionTable) {
        if (!IsKeyboardOrMouse(option.kindIndex))
            continue;
        const int entry = FindCommandEntry(option.vendorId, option.productId, option.type, kChannelCommand);
        // A row with no command entry, or whose device already has a page from being plugged in,
        // is skipped.
        if (entry >= 0 && !FindDeviceByIdentity(kHidInterfaceTable[entry]))
            CreateDevice(entry);
    }
    q31::app::StartupMark("keyboard and mouse pages");
}

void CMainWnd::CreateUnpluggedAfterFirstPaint()
{
    QWindow* window = GetHWND()->windowHandle();
    // Returns early when the pages already exist, a watch is already installed, or the widget has
    // no native window yet.
    if (m_unpluggedCreated || m_firstExposeWatch || !window)
        return;
    // Their pages take longer to build than the window takes to show: the
    // window paints first. A device that arrives meanwhile builds its own page.
    const auto createLater = [this] {
        // Posted rather than run inside the filter, so the work comes after the paint. Resetting
        // m_firstExposeWatch then does not destroy the filter while its own eventFilter is
        // running, and using m_alive as the context drops the call if m_alive is gone.
        QTimer::singleShot(0, m_alive.get(), [this] { CreateUnpluggedKeyboardAndMouse(); });
    };
    m_firstExposeWatch = std::make_unique<CEventWatch>(std::initializer_list<QEvent::Type>{QEvent::Expose},
                                                       [createLater](QEvent::Type) { createLater(); });
    window->installEventFilter(m_firstExposeWatch.get());
}

void CMainWnd::StartDiscovery()
{
    // Discovery runs on its worker until m_stopWorkers is set; the stop event passed to the lambda
    // is not used.
    m_discoveryWorker.Start([this](const CStopEvent&) {
        q31::hid::CDeviceDiscovery discovery(m_slots, *this, g_msgInstance);
        discovery.Run(m_stopWorkers);
    });
}

void CMainWnd::StopWorkers()
{
    // Set first, so discovery starts winding down while the other owners stop.
    m_stopWorkers.Set();
    m_sameMode->Stop();
    // Before the device workers stop: the profiles' lighting goes back to the devices clients had.
    m_sdkServer->Stop(kWorkerStopMs);
    // Aborted, an exchange ends at once; a worker still running past its
    // bounded wait (logged) ends with its device.
    for (CHalvorinUSBDevice* device : AllDevices())
        device->StopDeviceWork(QStringLiteral("the window is closing"), kWorkerStopMs);
    // Discovery may be waiting for this thread to take its message: keep taking them.
    const QDeadlineTimer deadline(kWorkerStopMs);
    // Pumps events for at most kWorkerStopMs, 10 ms at a time, so discovery can hand over its
    // messages and finish; after that, Stop(0) only reports whether it ended.
    while (m_discoveryWorker.IsRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!m_discoveryWorker.Stop(0))
        OutputDebugText(QStringLiteral("错误\n0"));
    // With its watch stopped, the recorder's goodbye does not start a new one.
    m_audioLighting->Stop();
}

void CMainWnd::OnFinalMessage()
{
    OutputDebugText(QStringLiteral("退出测试"));
    // From here on, HandleMessage drops every message and CreateUnpluggedKeyboardAndMouse does
    // nothing.
    m_closing = true;
    // The window is being taken apart while the workers stop and events still
    // flow: nothing may lay it out or restyle it again.
    m_selectorWatch.reset();
    m_activityWatch.reset();
    m_firstExposeWatch.reset();
    StopWorkers();
    m_trayIcon.DeleteTrayIcon();
    QCoreApplication::quit();
}

void CMainWnd::ShowAndBringToFront()
{
    UpdateNoDevicePanel();
    SetStatusPollingOff(false);
    QWidget* host = GetHWND();
    if (!host)
        return;
    // Only the minimised bit is cleared; the other window state flags stay as they are.
    host->setWindowState(host->windowState() & ~Qt::WindowMinimized);
    // Raising and activating is enough: toggling stay-on-top would re-create
    // the native window and make it flicker.
    ShowWindow(true, true);
    // The first-show startup mark is recorded only once.
    if (!m_shownOnce) {
        m_shownOnce = true;
        q31::app::StartupMark("first window shown");
    }
}

void CMainWnd::HideToTray()
{
    // Child windows close first on both paths.
    CloseChildWindows();
    if (!m_hasTray) {
        // Without a notification area the window could not be found again: minimise it.
        GetHWND()->showMinimized();
        return;
    }
    ShowWindow(false);
    // Polling is turned off only when the window hides to the tray; a minimised window keeps
    // polling.
    SetStatusPollingOff(true);
}

void CMainWnd::SetStatusPollingOff(bool off)
{
    for (CHalvorinUSBDevice* device : AllDevices()) {
        // Only keyboards and mice that have a power display poll their status.
        if (IsKeyboardOrMouse(device->GetKindIndex()) && device->GetPowerDisplay())
            device->SetStatusPollingOff(off ? 1 : 0);
    }
    // Resuming also restarts the power display of every entry.
    if (!off) {
        for (CDeviceOptionUI* entry : m_entries)
            entry->ResumePower();
    }
}

void CMainWnd::OnSleep(bool sleeping)
{
    m_awake = !sleeping;
    // While asleep, every device's live lighting is off; on waking, the stored lighting-control
    // choice is applied again without a broadcast.
    if (sleeping) {
        for (CHalvorinUSBDevice* device : AllDevices())
            device->EnableLiveLighting(0);
    } else {
        SetLightingControl(m_lightingControl != 0, false);
    }
}

void CMainWnd::OnActivity(bool active, bool hover)
{
    m_active = active;
    m_hover = hover;
    // Preview refresh stays on while the window is active or the pointer is over it, so
    // deactivating while hovered still gives 1.
    for (int kind : kLitKinds) {
        for (CHalvorinUSBDevice* device : DevicesOfKind(kind))
            device->SetPreviewRefresh(m_active || m_hover ? 1 : 0);
    }
}

void CMainWnd::CloseChildWindows()
{
    // The settings, skin and about windows close with the main window.
    if (CAboutWnd* about = CAboutWnd::Current())
        about->Close();
    m_settings->Close();
}

LRESULT CMainWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While closing, nothing is handled; while asleep, only the messages HeardWhileAsleep allows
    // get through.
    if (m_closing || (!m_awake && !HeardWhileAsleep(message, wParam)))
        return 0;
    // Owners see every message that gets through before this window's own handling, including the
    // messages handled below.
    m_owners.DispatchMessage(message, wParam, lParam);
    // A message from another instance brings this window to the front.
    if (message == g_msgInstance) {
        OutputDebugText(QString::asprintf("软件标示 %u，%llxd%llxd", message, static_cast<unsigned long long>(wParam),
                                          static_cast<unsigned long long>(lParam)));
        ShowAndBringToFront();
        return 0;
    }
    if (message == g_msgLightRequest) {
        // Only wParam 1 is acted on. lParam then says on or off, and the change is not broadcast.
        if (wParam == 1)
            SetLightingControl(lParam != 0, false);
        return 0;
    }
    if (message == g_msgDeviceQuery) {
        SendDeviceTable();
        return 0;
    }
    // The server's result goes back to the sender as 1 or 0.
    if (message == g_msgSdkServer)
        return m_sdkServer->ApplySettings() ? 1 : 0;
    switch (message) {
    case UM_DEVICE_ARRIVAL:
        OnDeviceArrival(int(wParam));
        break;
    case UM_DEVICE_REMOVAL:
        OnDeviceRemoval(int(wParam));
        break;
    case CDeviceOptionUI::kShowEntryMessage:
        for (CDeviceOptionUI* entry : m_entries) {
            // wParam is a selector index, and lParam says whether to show or hide that device's
            // entry.
            if (entry->GetDevice() && entry->GetDevice()->GetSelectorIndex() == int(wParam)) {
                // The second argument is true when no entry was visible before this one is shown.
                if (lParam)
                    ShowEntry(entry, !AnyEntryVisible());
                else
                    HideEntry(entry);
            }
        }
        break;
    case kLanguageChanged:
        ApplyLanguage(int(wParam));
        if (CAboutWnd* about = CAboutWnd::Current())
            about->HandleMessage(message, wParam, lParam);
        for (int kind : kKeyboardAndMouse) {
            for (CHalvorinUSBDevice* device : DevicesOfKind(kind))
                device->RefreshPage();
        }
        break;
    case kDpiNotice:
        OutputDebugText(QStringLiteral("界面 DPI 1发生变化"));
        break;
    case CTrayIcon::kDefaultMessage:
        OnTrayMessage(lParam);
        break;
    case CMenuWnd::kMenuCommand:
        // wParam carries a pointer to the menu command; a null pointer is ignored.
        if (const auto* command = reinterpret_cast<const MenuCmd*>(wParam))
            OnMenuCommand(command->szName);
        break;
    case WM_TIMER:
        // Each timer fires only once: it is killed before its work runs, so the next run needs a
        // new SetTimer.
        KillTimer(UINT(wParam));
        if (wParam == kTimerDpiSetup) {
            SetupDpi();
            m_audioLighting->Connect();
        } else if (wParam == kTimerTrayMenu) {
            CMenuWnd::Popup(QStringLiteral("menu.xml"), this, QCursor::pos(), GetHWND());
        } else {
            // Ids this window does not own belong to the owners' timers.
            m_owners.DispatchTimer(UINT(wParam));
        }
        break;
    default:
        break;
    }
    return 0;
}

void CMainWnd::OnTrayMessage(LPARAM mouseMessage)
{
    // A right-button release opens the menu from kTimerTrayMenu, kTrayMenuDelayMs later.
    if (mouseMessage == CTrayIcon::kRightButtonUp) {
        SetTimer(kTimerTrayMenu, kTrayMenuDelayMs);
        return;
    }
    if (mouseMessage != CTrayIcon::kLeftButtonUp)
        return;
    UpdateNoDevicePanel();
    CloseChildWindows();
    QWidget* host = GetHWND();
    // A left click toggles the window: a visible window that is not minimised goes to the tray;
    // otherwise the DPI is set up again and the window is shown.
    if (host->isVisible() && !host->isMinimized()) {
        HideToTray();
        return;
    }
    SetupDpi();
    ShowAndBringToFront();
}

void CMainWnd::OnMenuCommand(const QString& item)
{
    // Menu item names are compared case-insensitively.
    if (item.compare(QLatin1String("exit"), Qt::CaseInsensitive) == 0) {
        CloseChildWindows();
        Close(IDOK);
    } else if (item.compare(QLatin1String("about_menu"), Qt::CaseInsensitive) == 0) {
        CAboutWnd::Open(*this);
    }
    // Other items ("setwnd_menu", the macro editor's) go to the owners of the menu command.
}

void CMainWnd::SetupDpi()
{
    QWidget* host = GetHWND();
    const QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    // Screens wider than 1500 and taller than 960 get 144 DPI and all others the default:
    // 1920×1080 gives 144, and 1440×900 gives the default.
    m_dpi = size.width() > 1500 && size.height() > 960 ? 144 : CPaintManagerUI::kDefaultDpi;
    CPaintManagerUI::SetAllDPI(m_dpi);
    const double scale = m_pm.GetDPIScale();
    // The fixed 800×572 size is scaled; with a scale of 1.5 it becomes 1200×858.
    host->resize(int(kWidth * scale), int(kHeight * scale));
    CenterWindow();
    host->update();
}

void CMainWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType != QLatin1String("timer"))
        OutputDebugText(msg.sType + QLatin1Char(' ') + (msg.pSender ? msg.pSender->objectName() : QString()));
    if (msg.sType == QLatin1String("windowinit")) {
        OnWindowInit();
    } else if (msg.sType == QLatin1String("windowsize")) {
        // Only the root's size notification, and only after m_displayChanged is set, redoes the
        // DPI setup; the flag is cleared first.
        if (msg.pSender && msg.pSender->objectName() == QLatin1String("root") && m_displayChanged) {
            m_displayChanged = false;
            SetupDpi();
        }
    } else {
        // Every other notification goes to its owner.
        m_owners.Dispatch(msg);
    }
}

void CMainWnd::OnOwnControl(TNotifyUI& msg)
{
    if (msg.sType == QLatin1String("click")) {
        OnClick(msg);
    } else if (msg.sType == QLatin1String("selectchanged")) {
        OnSelectChanged(msg);
    } else if (msg.sType == QLatin1String("valuechanged") || msg.sType == QLatin1String("movevaluechanged")) {
        OnValueChanged(msg);
    }
}

void CMainWnd::OnFunctionTab(TNotifyUI& msg)
{
    const auto functionPanel = q31::app::FunctionTabType(msg.pSender->objectName());
    // Acted on only when a tab is selected (wParam nonzero) and its name maps to a function panel,
    // and then only on the page the device switch shows.
    if (msg.sType != QLatin1String("selectchanged") || !msg.wParam || !functionPanel || !m_deviceSwitch)
        return;
    if (auto* device = qobject_cast<CHalvorinUSBDevice*>(m_deviceSwitch->currentWidget()))
        device->SelectFunctionPanel(*functionPanel);
}

void CMainWnd::OnClick(TNotifyUI& msg)
{
    const QString name = msg.pSender->objectName();
    if (name == QLatin1String("closebtn")) {
        HideToTray();
    } else if (name == QLatin1String("nodevice_ok_btn")) {
        ShowWindow(false);
    } else if (name == QLatin1String("minbtn")) {
        GetHWND()->showMinimized();
    } else if (name == QLatin1String("maxbtn")) {
        GetHWND()->showMaximized();
    } else if (name == QLatin1String("restorebtn")) {
        GetHWND()->showNormal();
    } else if (name == QLatin1String("control_light_status")) {
        SetLightingControl(!m_lightingControl, true);
    } else if (name == QLatin1String("device_select_prev")) {
        SelectNeighbourEntry(-1);
    } else if (name == QLatin1String("device_select_next")) {
        SelectNeighbourEntry(1);
    }
}

void CMainWnd::OnSelectChanged(TNotifyUI& msg)
{
    if (msg.pSender->objectName() != QLatin1String("device_select"))
        return;
    for (CDeviceOptionUI* entry : m_entries) {
        if (!entry->isAncestorOf(msg.pSender))
            continue;
        // Unselecting the shown device's entry selects it again with its signals blocked, so no
        // new selectchanged comes back here.
        if (msg.wParam) {
            SelectEntry(entry);
        } else if (m_deviceSwitch && m_deviceSwitch->currentWidget() == entry->GetDevice()) {
            // The user cannot unselect the device on show, only pick another.
            const QSignalBlocker quiet(entry->SelectOption());
            entry->SelectOption()->Selected(true);
        }
    }
}

void CMainWnd::SelectEntry(CDeviceOptionUI* entry)
{
    // Other entries are unselected with their signals blocked, so none of them sends a
    // selectchanged back into OnSelectChanged.
    for (CDeviceOptionUI* other : m_entries) {
        if (other != entry && other->SelectOption()) {
            const QSignalBlocker quiet(other->SelectOption());
            other->SelectOption()->Selected(false);
            other->SelectOption()->update();
        }
    }
    // The page is selected before the power control is shown for the entry.
    entry->SelectPage();
    ShowPowerControl(*entry);
}

void CMainWnd::OnValueChanged(TNotifyUI& msg)
{
    auto* slider = qobject_cast<QSlider*>(msg.pSender);
    if (!slider)
        return;
    const QString name = slider->objectName();
    if (const auto channel = q31::app::ColourSliderChannel(name); channel && msg.sType == QLatin1String("valuechanged")) {
        // The channel letter's position in "RGB" gives the index: R gives 0, G gives 1 and B gives
        // 2.
        m_audioLighting->OnColourSlider(int(QStringLiteral("RGB").indexOf(QLatin1Char(*channel))), slider->value());
        // The label is named after the channel, as in R_light_label, and then reads, for example,
        // "R 128".
        if (auto* label = m_pm.FindControl<QLabel>(QStringLiteral("%1_light_label").arg(QLatin1Char(*channel))))
            label->setText(QStringLiteral("%1 %2").arg(QLatin1Char(*channel)).arg(slider->value()));
        return;
    }
    // A DPI slider's number picks its edit box, so 2 gives quorl_DPI_edit_2; only movevaluechanged
    // updates it.
    if (const auto number = q31::app::QuorlDpiSliderNumber(name); number && msg.sType == QLatin1String("movevaluechanged")) {
        if (auto* edit = m_pm.FindControl<QLineEdit>(QStringLiteral("quorl_DPI_edit_%1").arg(*number)))
            edit->setText(QString::number(slider->value()));
    }
}

void CMainWnd::SelectNeighbourEntry(int step)
{
    int selected = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The last visible, selected entry is taken as the current one; when there is none,
        // nothing moves.
        if (m_entries[i]->IsEntryVisible() && m_entries[i]->IsSelected())
            selected = int(i);
    }
    if (selected < 0)
        return;
    // Walks in the step's direction to the nearest visible entry without wrapping: with entries A
    // (selected), B (hidden) and C, step 1 shows C and step -1 does nothing.
    for (int i = selected + step; i >= 0 && i < int(m_entries.size()); i += step) {
        if (m_entries[i]->IsEntryVisible()) {
            ShowEntry(m_entries[i], true);
            return;
        }
    }
}

void CMainWnd::UpdateSelectorArrows()
{
    // setVisible below lays out the title bar again, and the watch would then call back here; this
    // guard stops that re-entry.
    if (m_updatingArrows)
        return;
    const QScopedValueRollback updating(m_updatingArrows, true);
    auto* prev = m_pm.FindControl(QStringLiteral("device_select_prev"));
    auto* next = m_pm.FindControl(QStringLiteral("device_select_next"));
    QWidget* titleBar = m_selectLayout ? m_selectLayout->parentWidget() : nullptr;
    const auto* box = titleBar ? qobject_cast<const QBoxLayout*>(titleBar->layout()) : nullptr;
    if (!prev || !next || !box)
        return;
    // What the title bar needs as it stands. Shown arrows are counted in: the
    // selector can shrink by more than their width while they show, and taking
    // them out would then hide them, only to need them again at once.
    const int needed = box->minimumSize().width();
    // The window grows with its title bar, but not past the screen.
    const QScreen* screen = GetHWND()->screen();
    // Example: with needed 900, a title bar of 1000 and a screen of 800, room is 800, so both
    // arrows show.
    const int room = screen ? std::min(titleBar->width(), screen->availableGeometry().width()) : titleBar->width();
    const bool overflow = needed > room;
    prev->setVisible(overflow);
    next->setVisible(overflow);
}

QWidget* CMainWnd::CreateControl(const QString& className, QWidget* parent)
{
    for (const SubTree& tree : kSubTrees) {
        if (className == QLatin1String(tree.className))
            return CDialogBuilder::Create(QString::fromLatin1(tree.skin), this, parent);
    }
    return nullptr;
}

void CMainWnd::ApplyLanguage(int index)
{
    // The same index again changes nothing, and an index outside the configured list is ignored.
    if (index == m_languageIndex)
        return;
    const std::vector<q31::app::LanguageEntry> languages = q31::app::ReadLanguageConfig();
    if (index < 0 || std::size_t(index) >= languages.size())
        return;
    // The font check must see the old index, so it runs before m_languageIndex is updated.
    if (q31::app::LanguageNeedsFontRebuild(index, m_languageIndex))
        RebuildFonts();
    m_languageIndex = index;
    const q31::app::LanguageEntry& language = languages[index];
    CResourceManager& resources = CResourceManager::GetInstance();
    resources.SetLanguage(language.name);
    resources.LoadLanguage(language.file);
    resources.ReloadText();
    // Only a successful write of the setting is logged.
    if (q31::WriteLanguageSetting(language.id))
        OutputDebugText(QStringLiteral("写成功！"));
    if (QWidget* host = GetHWND())
        host->update();
}

void CMainWnd::RebuildFonts()
{
    const QString face = QStringLiteral("Noto Sans");
    const CPaintManagerUI::CLookBatch once(m_pm);
    m_pm.RemoveAllFonts();
    const auto font = [&face](int size, bool bold = false, bool underline = false) {
        TFontInfo info;
        info.face = face;
        info.size = size;
        info.bold = bold;
        info.underline = underline;
        return info;
    };
    // Font ids: 0 is size 15, the default is 14, 1 is an underlined 14, 2 to 11 take the listed
    // sizes, and 50 is a bold 18, all in one face.
    m_pm.AddFont(0, font(15), true);
    m_pm.SetDefaultFont(font(14), true);
    m_pm.AddFont(1, font(14, false, true), true);
    const std::array<std::pair<int, int>, 10> sizes = {
        {{2, 18}, {3, 30}, {4, 16}, {5, 20}, {6, 22}, {7, 14}, {8, 12}, {9, 11}, {10, 10}, {11, 28}}};
    for (const auto& [id, size] : sizes)
        m_pm.AddFont(id, font(size), true);
    m_pm.AddFont(50, font(18, true), true);
}

void CMainWnd::SetLightingControl(bool on, bool broadcast)
{
    // Stored first, so the devices below receive the new value.
    m_lightingControl = on ? 1 : 0;
    // Only the title-bar button broadcasts; bus requests and waking up apply the choice without
    // broadcasting.
    if (broadcast)
        q31::bus::BroadcastBusMessage(g_msgLightOwner, 1, on ? 1 : 0);
    if (auto* button = m_pm.FindControl<QAbstractButton>(QStringLiteral("control_light_status"))) {
        q31::ui::SetTextId(button, on ? QStringLiteral("control_light_on_text") : QStringLiteral("control_light_off_text"));
        button->setChecked(on);
    }
    for (int kind : kLitKinds) {
        for (CHalvorinUSBDevice* device : DevicesOfKind(kind))
            device->EnableLiveLighting(m_lightingControl);
    }
}

void CMainWnd::SendDeviceTable()
{
    // Zeroed, so every unused word is sent as 0.
    std::array<std::uint32_t, 256> words{};
    words[0] = 2;
    words[1] = 3;
    words[2] = 0;
    words[3] = 2;
    // Word 4 holds the row count, after four fixed header words. Each row then adds its vendor id,
    // product id and type, starting at word 5, so the 256 words hold at most 83 rows.
    words[4] = std::uint32_t(kDeviceOptionTable.size());
    std::size_t at = 5;
    for (const DeviceOptionRow& row : kDeviceOptionTable) {
        words[at++] = row.vendorId;
        words[at++] = row.productId;
        words[at++] = row.type;
    }
    // The whole 1024-byte array is sent, whatever the row count.
    const QByteArray block(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    q31::bus::SendCopyData(QString(), QStringLiteral("ZovuDora"), 0, 5, block);
}
