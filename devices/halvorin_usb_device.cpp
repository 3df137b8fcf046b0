/*
 * Implements the parts of a device page that every device class shares. Operations called on the
 * UI thread queue work on m_worker through RunOnDevice or PostWrite; the jobs use m_commandLink,
 * and their results come back through PostResult as calls queued to this page. Page reads are
 * counted, so the write areas stay disabled until the first read since the device came has ended.
 * The status line reports failed writes and reads that a write needed. The effect steps wrap the
 * shared ones over m_effect and m_lightRecords, and many virtual operations have empty bodies or
 * return fixed values here.
 */
#include "devices/halvorin_usb_device.h"

#include "controls/device_key_button_ui.h"
#include "controls/indexed_name.h"
#include "controls/select_panel_ui.h"
#include "devices/device_views.h"
#include "devices/function_panels.h"
#include "devices/live_frame.h"
#include "devices/macro_write_message.h"
#include "devices/quiet_controls.h"
#include "lighting/light_control_ui.h"
#include "platform/debug_log.h"
#include "platform/folders.h"
#include "platform/post_to_thread.h"
#include "protocol/link_attach.h"
#include "protocol/result_codes.h"
#include "ui/alert_line.h"
#include "ui/control_look.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

#include <QLabel>
#include <QStyle>

#include <chrono>

using namespace q31::devices;

namespace {

constexpr int kFullLevel = 255;
constexpr DWORD kWhiteOverlay = 0xFFFFFF;
// The tries are spaced 50 ms apart by waits on the job's cancel event.
constexpr int kReceiverLinkTries = 26;
constexpr int kReceiverLinkRetryMs = 50;
// 26 tries assume an answer each time; a receiver that does not answer at all
// would hold the worker for minutes. No try starts after this.
constexpr std::chrono::milliseconds kReceiverLinkDeadline{3000};
// The page's areas whose controls change the device; disabled while the page
// waits for what the device holds.
constexpr std::array kWriteAreas = {"profile_area",           "lighting_area",   "key_area",
                                    "device_function_switch", "device_key_function_switch",
                                    "dpi_area",               "pointer_area",    "keyboard_settings_area"};
// Object name of the QLabel under the profile bar that write and read messages use.
const QString kStatusLine = QStringLiteral("device_status_line");
const QString kWriteFailedText = QStringLiteral("device_write_failed_text");
// The line's look: a failure in the warning colours, a write that went through quietly.
const QString kStatusFailureRole = QStringLiteral("error");
const QString kStatusNoteRole = QStringLiteral("secondary");

// A style sheet rule on the role property is applied again only after unpolish and polish; an
// unchanged role skips that.
void SetStatusLineRole(QLabel& line, const QString& role)
{
    if (line.property("role").toString() == role)
        return;
    line.setProperty("role", role);
    line.style()->unpolish(&line);
    line.style()->polish(&line);
}

// The panel's key buttons by class name, wherever the drawing nests them.
std::vector<CDeviceKeyButtonUI*> KeyButtonsOf(const CSelectPanelUI& panel)
{
    std::vector<CDeviceKeyButtonUI*> buttons;
    // findChildren searches all depths; buttons whose GetClass reports another name are left out.
    for (auto* button : panel.findChildren<CDeviceKeyButtonUI*>()) {
        if (button->GetClass() == QLatin1String("DeviceKeyButton"))
            buttons.push_back(button);
    }
    return buttons;
}

// The button's place in a table when text splits into prefix and an index below the table's size.
std::optional<int> TableIndex(const QString& text, QLatin1String prefix, std::size_t tableSize)
{
    // The prefix is compared ignoring case. A number outside 0..tableSize-1, such as 12 with ten
    // buttons, gives nothing, so names beyond the counts set by discovery are ignored.
    const auto split = q31::controls::SplitIndexedName(text);
    if (!split || split->prefix.compare(prefix, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (split->number < 0 || std::size_t(split->number) >= tableSize)
        return std::nullopt;
    return split->number;
}

template <class T>
T* FindFirstDescendant(const QWidget& page, const QString& className)
{
    for (T* control : page.findChildren<T*>()) {
        if (control->GetClass() == className)
            return control;
    }
    return nullptr;
}

}  // namespace

// abort runs on the owner's thread during a worker stop, while a job may still be blocked in an
// exchange.
CHalvorinUSBDevice::CHalvorinUSBDevice(QWidget* parent)
    : CHorizontalLayoutUI(parent), m_worker("device", [this] {
          // Closing ends a read still waiting at once; the link's locks are not taken.
          m_commandLink.CableInterface().Close();
          m_commandLink.ReceiverInterface().Close();
      })
{
}

CHalvorinUSBDevice::~CHalvorinUSBDevice()
{
    // Ending m_life first means page-read tickets dropped from here on post nothing to this
    // half-destroyed page.
    m_life.reset();
    StopDeviceThreads();
}

void CHalvorinUSBDevice::StopDeviceThreads()
{
    // The derived class still saves as itself here.
    FlushProfileSave();
    // The ticker and the notification readers stop before the worker. The loop then waits as long
    // as the worker takes, since its jobs use this object.
    m_lightTicker.Stop();
    StopNotificationReaders();
    while (!m_worker.Stop(QStringLiteral("the device is going away")))
        continue;
}

void CHalvorinUSBDevice::RunOnDevice(CDeviceWorker::Job work, std::string key)
{
    m_worker.Post(std::move(work), std::move(key));
}

void CHalvorinUSBDevice::PostResult(std::function<void()> call)
{
    PostToThreadOf(this, std::move(call));
}

void CHalvorinUSBDevice::PostWrite(std::string key, std::function<int(CDeviceLink&)> write)
{
    // Counting the change makes a ReadForPage queued before it ask its read again once its result
    // arrives.
    ++m_changesQueued;
    RunOnDevice(
        [this, write = std::move(write)](const CStopEvent&) {
            // Any code other than kResultSuccess counts as a failure; written is copied into the
            // queued call.
            const bool written = write(m_commandLink) == q31::kResultSuccess;
            PostResult([this, written] { ShowWriteResult(written); });
        },
        std::move(key));
}

void CHalvorinUSBDevice::ShowWriteResult(bool written)
{
    // A failure logs and shows the write-failed text in the failure look.
    if (!written) {
        OutputDebugText(QStringLiteral("%1: a change did not reach the device").arg(m_kindName));
        ShowStatusLine(kWriteFailedText);
    } else if (auto* line = findChild<QLabel*>(kStatusLine); line && !m_unsaved) {
        // A profile that is still not on disk stays told.
        line->hide();
    }
}

void CHalvorinUSBDevice::ShowMissingRead(DeviceRead read)
{
    OutputDebugText(QStringLiteral("%1: a write was refused, a read it needs has not succeeded").arg(m_kindName));
    ShowStatusLine(MissingReadTextId(read));
}

void CHalvorinUSBDevice::ShowStatusLine(const QString& textId)
{
    // A page without the line shows nothing.
    if (auto* line = findChild<QLabel*>(kStatusLine)) {
        SetStatusLineRole(*line, kStatusFailureRole);
        q31::ui::ShowAlertId(line, textId);
    }
}

void CHalvorinUSBDevice::ShowStatusLine(const QString& textId, int count)
{
    if (auto* line = findChild<QLabel*>(kStatusLine)) {
        SetStatusLineRole(*line, kStatusFailureRole);
        // The text comes from the resource manager, with the count filled in before the line shows
        // it.
        q31::ui::ShowAlert(line, q31::devices::WithCountFilledIn(CResourceManager::GetInstance().GetText(textId), count));
    }
}

void CHalvorinUSBDevice::ShowStatusNote(const QString& textId)
{
    // While the profile is unsaved the note is not shown, so the save failure stays on the line.
    if (auto* line = findChild<QLabel*>(kStatusLine); line && !m_unsaved) {
        SetStatusLineRole(*line, kStatusNoteRole);
        q31::ui::ShowAlertId(line, textId);
    }
}

void CHalvorinUSBDevice::CancelDeviceWork(const QString& why)
{
    m_worker.Cancel(why);
}

bool CHalvorinUSBDevice::StopDeviceWork(const QString& why, int waitMs)
{
    // Whatever comes next on this page knows nothing of the device until it is read again.
    m_pageReadOnce = false;
    return m_worker.Stop(why, waitMs);
}

void CHalvorinUSBDevice::OpenCommandInterface(const std::string& path, int type, std::function<void(bool)> done)
{
    const bool receiver = q31::IsReceiverType(std::uint16_t(type));
    // Jobs queued for the old interface are dropped, and the running one's waits end, before the
    // open job is queued.
    CancelDeviceWork(QStringLiteral("the device is reached another way"));
    // Ends an exchange still waiting on the interface being left.
    (receiver ? m_commandLink.CableInterface() : m_commandLink.ReceiverInterface()).Close();
    RunOnDevice([this, path, type, done = std::move(done)](const CStopEvent&) {
        bool opened = false;
        {
            // Under the link's I/O lock the link is marked not open before the attach, so
            // FollowsSyncLighting, which checks IsOpen, reports false during it.
            std::lock_guard io(m_commandLink.IoLock());
            m_commandLink.SetOpen(false);
            // Opening the other interface also turns the link's mode round.
            opened = q31::AttachCommandInterface(m_commandLink, path, std::uint16_t(type));
        }
        // The new interface holds no frame of ours, so the next live frame goes out at once.
        m_liveFrames.Forget();
        WakeLights();
        PostResult([done, opened] { done(opened); });
    });
}

void CHalvorinUSBDevice::WaitForReceiverLink()
{
    // A receiver takes up to a second and more to find its device again. The
    // page stays as it is meanwhile: nothing it shows depends on the answer.
    AskDevice<bool>(
        [this](const CStopEvent& cancel) {
            // The loop ends when a query succeeds, after 26 failed queries, at the 3 s deadline,
            // or when the cancel event is set. Failed queries that return at once take about 26 ×
            // 50 ms = 1.3 s in all.
            const auto deadline = std::chrono::steady_clock::now() + kReceiverLinkDeadline;
            for (int attempt = 0; attempt < kReceiverLinkTries && !m_commandLink.QueryReceiverLink(); ++attempt) {
                OutputDebugText(QStringLiteral("获取2.4G模式失败"));
                if (std::chrono::steady_clock::now() >= deadline || cancel.Wait(kReceiverLinkRetryMs))
                    return false;
            }
            OutputDebugText(QStringLiteral("获取2"));
            return true;
        },
        [this](bool asked) {
            // Only a true result refreshes the power state, and the base RefreshPower does
            // nothing.
            if (asked)
                RefreshPower();
        });
}

void CHalvorinUSBDevice::BeginPageRead()
{
    // Only the first of overlapping reads updates the controls; later ones only add to the count.
    if (m_pageReads++ == 0)
        UpdateWriteControls();
}

void CHalvorinUSBDevice::EndPageRead()
{
    // The check keeps an extra end from taking the count below 0. The last end marks the page
    // known, enables its write areas and emits PageReadsEnded.
    if (m_pageReads > 0 && --m_pageReads == 0) {
        m_pageReadOnce = true;
        UpdateWriteControls();
        emit PageReadsEnded();
    }
}

void CHalvorinUSBDevice::UpdateWriteControls()
{
    for (const char* area : kWriteAreas) {
        if (auto* control = findChild<QWidget*>(QLatin1String(area)))
            control->setEnabled(m_pageReads == 0 || m_pageReadOnce);
    }
}

void CHalvorinUSBDevice::CPageNotifier::Notify(TNotifyUI& msg)
{
    // Notifications without a sender, or from controls outside this page, are dropped.
    if (!msg.pSender || !m_page.isAncestorOf(msg.pSender))
        return;
    OutputDebugText(QStringLiteral("测试成功   、n"));
    m_page.NotifyPump(msg);
}

void CHalvorinUSBDevice::NotifyPump(TNotifyUI&) {}

int CHalvorinUSBDevice::CreatePage()
{
    // Shown only while a change has not reached the device.
    if (auto* line = findChild<QLabel*>(kStatusLine))
        line->hide();
    // A page opens on its lighting.
    q31::devices::ShowSelected(findChild<COptionUI*>(QStringLiteral("deng_Op_tab")), true);
    // Type 1 is also the value m_functionPanelType starts with.
    SelectFunctionPanel(1);
    m_lightControl = findChild<CLightControlUI*>(QStringLiteral("LightControlItem"));
    SetLightEditor(m_lightControl);
    // Without a kind name the page holds no keys or lights: counts, button tables and records are
    // emptied, and CreatePage still returns 1.
    if (m_kindName.isEmpty()) {
        m_keyCount = 0;
        m_lightCount = 0;
        m_keyButtons.clear();
        m_lightButtons.clear();
        m_lightRecords.Resize(0);
        return 1;
    }
    m_selectPanel = FindFirstDescendant<CSelectPanelUI>(*this, QStringLiteral("SelectPanel"));
    // Without a select panel no buttons are bound.
    if (!m_selectPanel)
        return 1;
    for (CDeviceKeyButtonUI* button : KeyButtonsOf(*m_selectPanel)) {
        // Key buttons bind by object name only; a later button with the same index replaces an
        // earlier one.
        if (auto key = TableIndex(button->objectName(), QLatin1String("key_"), m_keyButtons.size()))
            m_keyButtons[*key] = button;
        // Light buttons bind by object name or by user data, and each one that binds gets the
        // white overlay at full level.
        for (const QString& label : {button->objectName(), q31::ui::GetUserData(button)}) {
            if (auto light = TableIndex(label, QLatin1String("light_"), m_lightButtons.size())) {
                m_lightButtons[*light] = button;
                button->SetLightOverlay(kWhiteOverlay, kFullLevel, true);
            }
        }
    }
    return 1;
}

int CHalvorinUSBDevice::ApplyProfile()
{
    return 0;
}

// Each step passes m_effect, the light settings unpacked from the atomic words at that moment, and
// m_lightRecords. The blink steps also read the tick count on each call.
int CHalvorinUSBDevice::StepBreathingSpectrum()
{
    return q31::devices::StepBreathingSpectrum(m_effect, GetLightSettingsBytes(), m_lightRecords);
}

int CHalvorinUSBDevice::StepBreathingColours()
{
    return q31::devices::StepBreathingColours(m_effect, GetLightSettingsBytes(), m_lightRecords);
}

int CHalvorinUSBDevice::StepStatic()
{
    return q31::devices::StepStatic(GetLightSettingsBytes(), m_lightRecords);
}

int CHalvorinUSBDevice::StepSpectrum()
{
    return q31::devices::StepSpectrum(m_effect, GetLightSettingsBytes(), m_lightRecords);
}

int CHalvorinUSBDevice::StepBlinkSpectrum()
{
    return q31::devices::StepBlinkSpectrum(m_effect, GetLightSettingsBytes(), m_lightRecords, TickCountMs());
}

int CHalvorinUSBDevice::StepBlinkColours()
{
    return q31::devices::StepBlinkColours(m_effect, GetLightSettingsBytes(), m_lightRecords, TickCountMs());
}

int CHalvorinUSBDevice::StepOff()
{
    return q31::devices::StepOff(m_lightRecords);
}

// An index outside the records is ignored, but the light thread is still woken.
void CHalvorinUSBDevice::SetDevedOzirav(int index, DWORD record)
{
    if (index >= 0 && std::size_t(index) < m_lightRecords.Size())
        m_lightRecords.Store(index, record);
    WakeLights();
}

DWORD CHalvorinUSBDevice::GetDevedOzirav(int index)
{
    // Outside the records this reads 0, the same value StepOff writes.
    if (index < 0 || std::size_t(index) >= m_lightRecords.Size())
        return 0;
    return m_lightRecords.Load(index);
}

// Several virtual operations from here on have empty bodies or return fixed values in this class.
void CHalvorinUSBDevice::OnActivated() {}

void CHalvorinUSBDevice::SyncFromDevice() {}

void CHalvorinUSBDevice::DeferredAction1003() {}

void CHalvorinUSBDevice::DeferredAction1004() {}

void CHalvorinUSBDevice::RefreshPower() {}

bool CHalvorinUSBDevice::IsOnline()
{
    return true;
}

int CHalvorinUSBDevice::ReloadProfile()
{
    return 0;
}

void CHalvorinUSBDevice::RefreshPage() {}

void CHalvorinUSBDevice::DropDanglingMacroKeys() {}

void CHalvorinUSBDevice::ResetFromProfile() {}

std::vector<int> CHalvorinUSBDevice::CollectKeyMacros()
{
    return {};
}

int CHalvorinUSBDevice::WriteKeyTable(int, const std::vector<KeyListEntry>&)
{
    return 0;
}

int CHalvorinUSBDevice::WriteKeyTableCurrent(int)
{
    return 0;
}

int CHalvorinUSBDevice::WriteSettings(int, int, int, int, int)
{
    return 0;
}

void CHalvorinUSBDevice::LoadNameLists() {}

void CHalvorinUSBDevice::SetExtraMap(const std::map<int, int>& map)
{
    m_extraMap = map;
}

void CHalvorinUSBDevice::DecayKeyLight(int key, int kind)
{
    // The key light operations forward to m_keyLights.
    m_keyLights.Decay(key, kind);
}

void CHalvorinUSBDevice::TriggerRingKeys()
{
    m_keyLights.TriggerRingKeys();
}

void CHalvorinUSBDevice::RotateRing(int direction)
{
    m_keyLights.RotateRing(direction);
}

void CHalvorinUSBDevice::ClearKeyLights()
{
    m_keyLights.Clear();
}

void CHalvorinUSBDevice::FindFunctionPanels()
{
    // Each layout is looked up only while it is still null, so a pointer once found is kept.
    if (!m_functionPanel)
        m_functionPanel = findChild<CTabLayoutUI*>(QStringLiteral("device_function_switch"));
    if (!m_keyFunctionPanel)
        m_keyFunctionPanel = findChild<CTabLayoutUI*>(QStringLiteral("device_key_function_switch"));
}

int CHalvorinUSBDevice::SelectFunctionPanel(int type)
{
    // The type is stored before the lookup, so GetFunctionPanel reports it even when the page has
    // no function panel. The key layout changes only when the choice names a page for it.
    m_functionPanelType = type;
    FindFunctionPanels();
    const FunctionPanelChoice choice = ChooseFunctionPanels(type, m_type);
    if (m_functionPanel)
        m_functionPanel->SelectItem(choice.functionPanel);
    if (m_keyFunctionPanel && choice.keyFunctionPanel)
        m_keyFunctionPanel->SelectItem(*choice.keyFunctionPanel);
    return choice.functionPanel;
}

int CHalvorinUSBDevice::GetFunctionPanel()
{
    return m_functionPanelType;
}

void CHalvorinUSBDevice::SaveProfileFiles() {}

QString CHalvorinUSBDevice::GetProfileName()
{
    return QString();
}

void CHalvorinUSBDevice::SaveProfile() {}

void CHalvorinUSBDevice::SetKindIndex(int index)
{
    m_kindIndex = index;
}

int CHalvorinUSBDevice::GetKindIndex()
{
    return m_kindIndex;
}

// The four words are stored as given, apart from the mask on the last, and the light thread is
// woken to step with them.
void CHalvorinUSBDevice::SetLightSettings(DWORD word0, DWORD word1, DWORD word2, DWORD word3)
{
    m_lightSettings[0] = word0;
    m_lightSettings[1] = word1;
    m_lightSettings[2] = word2;
    m_lightSettings[3] = word3 & 0xFFFF;  // only bytes 12 and 13 exist
    WakeLights();
}

void CHalvorinUSBDevice::SetLightInfo(DWORD word0, DWORD word1, DWORD word2)
{
    m_lightInfo = {word0, word1, word2};
    // With an editor bound, the editor takes the info too and GetLightInfo asks it; otherwise the
    // answer is m_lightInfo.
    if (m_lightEditor)
        m_lightEditor->SetLightInfo(word0, word1, word2);
    WakeLights();
}

std::array<DWORD, 3> CHalvorinUSBDevice::GetLightInfo(int index)
{
    return m_lightEditor ? m_lightEditor->GetLightInfo(index) : m_lightInfo;
}

void CHalvorinUSBDevice::OnAudioBands(const int*, int) {}

void CHalvorinUSBDevice::OnAudioLevels(const int*) {}

QString CHalvorinUSBDevice::UserDataFolder() const
{
    // The trailing slash lets callers append file names.
    return q31::UserDataFolder(m_kindName) + QLatin1Char('/');
}

QString CHalvorinUSBDevice::DefaultDataFolder() const
{
    return q31::DefaultDataFolder() + QLatin1Char('/');
}

QString CHalvorinUSBDevice::DefaultProfilePath() const
{
    return DefaultDataFolder() + m_kindName + QStringLiteral(".Json");
}

void CHalvorinUSBDevice::EnableLiveLighting(int enable)
{
    m_liveLighting = enable;
    // Meanwhile the device may have shown lights of its own.
    if (enable)
        m_liveFrames.Forget();
    // The keyed job replaces a take of light control that is still queued instead of doubling it.
    if (enable && m_type == Keyboard)
        RunOnDevice([this](const CStopEvent&) { m_commandLink.TakeLightControl(); }, "take light control");
    WakeLights();
}

void CHalvorinUSBDevice::SetKeyCount(int count)
{
    // Negative counts become 0, and the button tables restart as nulls for CreatePage to fill.
    m_keyCount = std::max(count, 0);
    m_keyButtons.assign(m_keyCount, nullptr);
}

void CHalvorinUSBDevice::SetLightCount(int count)
{
    m_lightCount = std::max(count, 0);
    m_lightButtons.assign(m_lightCount, nullptr);
    m_lightRecords.Resize(m_lightCount);
    std::lock_guard lock(m_lightLock);
    // Every per-light entry restarts as a default LightSettings, under m_lightLock.
    m_perLightSettings.assign(m_lightCount, LightSettings{});
}

void CHalvorinUSBDevice::SetPowerDisplay(int flag)
{
    m_powerDisplay = flag;
    if (m_powerControl)
        m_powerControl->ShowPowerLayout(flag);
}

void CHalvorinUSBDevice::SetPowerControl(IDevicePowerControl* control)
{
    m_powerControl = control;
    // The new control shows the stored flag at once, so SetPowerDisplay and SetPowerControl may
    // come in either order.
    if (m_powerControl)
        m_powerControl->ShowPowerLayout(m_powerDisplay);
}

void CHalvorinUSBDevice::BindIdentity(const HidInterfaceEntry& entry)
{
    m_identity = entry;
    m_type = entry.type;
    m_channel = entry.channel;
}

CDeviceKeyButtonUI* CHalvorinUSBDevice::GetKeyButton(int index) const
{
    return index >= 0 && std::size_t(index) < m_keyButtons.size() ? m_keyButtons[index] : nullptr;
}

CDeviceKeyButtonUI* CHalvorinUSBDevice::GetLightButton(int index) const
{
    return index >= 0 && std::size_t(index) < m_lightButtons.size() ? m_lightButtons[index] : nullptr;
}

LightSettings CHalvorinUSBDevice::GetLightSettingsBytes() const
{
    LightWords words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = m_lightSettings[i].load(std::memory_order_relaxed);
    return UnpackLightWords(words);
}
