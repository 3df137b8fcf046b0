/*
 * Runs audio-reactive lighting: the constructor builds the link from this process id and a watch
 * whose two callbacks start the recorder and greet it. Start runs that watch only when a recorder
 * program path is known. Bus records go through TakeRecord: spectrum frames are gathered by
 * m_bands and level records decoded, both going to the first keyboard. Capture is wanted only
 * while some shown keyboard is in a streamed mode. This is rechecked on each Connect and on each
 * LightEffectChanged of a watched device. Style changes go to the recorder as one style-colour
 * record.
 */
#include "app/audio_lighting_owner.h"

#include "app/profile_owner.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/keyboard_light_modes.h"
#include "lighting/light_control_ui.h"
#include "lighting/recorder_contract.h"
#include "platform/debug_log.h"
#include "platform/folders.h"
#include "platform/post_to_thread.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace q31::app {
namespace {

constexpr int kWatchStopMs = 1000;

}  // namespace

QString RecorderProgram()
{
    // qEnvironmentVariableIsSet is true even for an empty value, so an empty Q31_RECORDER returns
    // empty instead of falling back, and Start then never runs the watch.
    if (qEnvironmentVariableIsSet("Q31_RECORDER"))
        return qEnvironmentVariable("Q31_RECORDER");
    return CompanionProgramPath(QStringLiteral("DevedOzirav"));
}

bool ShowsMusicEffect(CHalvorinUSBDevice& device)
{
    // Only keyboards qualify; byte 0 of their light settings is the mode tested for streaming.
    return device.GetKindIndex() == kKindKeyboard &&
           q31::devices::IsStreamedKeyboardMode(device.GetLightSettingsBytes()[0]);
}

CAudioLightingOwner::CAudioLightingOwner(AudioLightingHooks hooks)
    : m_hooks(std::move(hooks)),
      m_link(QCoreApplication::applicationPid()),
      m_watch({[this] { PostToThreadOf(this, [this] { StartRecorder(); }); },
               [this] { PostToThreadOf(this, [this] { Connect(); }); }}),
      m_styles(lighting::LoadMusicStyles())
{
}

CAudioLightingOwner::~CAudioLightingOwner()
{
    // Stop is guarded by m_stopped, so an explicit Stop followed by destruction shuts the watch
    // and link down once.
    Stop();
}

void CAudioLightingOwner::Register(CNotifyOwners& owners)
{
    owners.Register(NotifyOwner::AudioLighting, [this](TNotifyUI& msg) { OnNotify(msg); });
}

void CAudioLightingOwner::OnNotify(const TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    // The style button is matched by name before any page lookup, since it belongs to no device
    // page.
    if (msg.pSender->objectName() == QLatin1String("music_setting_btn")) {
        if (msg.sType != QLatin1String("click") || !m_hooks.runStyleDialog)
            return;
        if (const std::optional<lighting::MusicStyleSet> accepted = m_hooks.runStyleDialog(m_styles))
            AcceptStyles(*accepted);
        return;
    }
    CHalvorinUSBDevice* device = PageOf(msg.pSender);
    CLightControlUI* editor = device ? device->LightEditor() : nullptr;
    if (!editor)
        return;
    // Only a message that changed the page's audio colours yields the three values; they are
    // stored, then saved, then applied, in that order.
    const std::optional<std::array<DWORD, 3>> audio = editor->AudioLightAfter(msg);
    if (!audio)
        return;
    device->SetLightInfo((*audio)[0], (*audio)[1], (*audio)[2]);
    device->SaveProfile();
    device->ApplyProfile();
}

void CAudioLightingOwner::Start()
{
    if (!RecorderProgram().isEmpty())
        m_watch.Start();
}

void CAudioLightingOwner::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_watch.Stop(kWatchStopMs);
    m_link.Shutdown();
}

void CAudioLightingOwner::Connect()
{
    // The capture wish is refreshed before greeting, so a newly found recorder learns it together
    // with the style colour.
    RecheckCapture();
    if (m_link.Connect())
        m_link.SendStyleColour(lighting::StyleColourRecord(m_styles));
}

void CAudioLightingOwner::StartRecorder()
{
    // A running or starting recorder is kept; a finished one is replaced, which destroys the old
    // QProcess.
    if (m_recorder && m_recorder->state() != QProcess::NotRunning)
        return;
    m_recorder = std::make_unique<QProcess>();
    m_recorder->setProcessChannelMode(QProcess::ForwardedChannels);
    // It ends with q31, also when q31 ends without its goodbye.
    m_recorder->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(m_recorder.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        OutputDebugText(QStringLiteral("Record open failed! %1").arg(m_recorder->errorString()));
        // Once: the watch goes on trying quietly.
        if (!m_recorderFailed && m_hooks.notice)
            PostToThreadOf(this, [this] { m_hooks.notice(QStringLiteral("Record open failed!")); });
        // Set after the check, so the notice is posted for the first failure only.
        m_recorderFailed = true;
    });
    m_recorder->start(RecorderProgram(), {});
}

bool CAudioLightingOwner::TakeRecord(const bus::BusDelivery& delivery)
{
    // Returning false leaves other COPYDATA records to the other handlers.
    if (!delivery.isCopyData || (delivery.dwData != lighting::kSpectrumRecord && delivery.dwData != lighting::kLevelRecord))
        return false;
    if (delivery.dwData == lighting::kSpectrumRecord) {
        // TakeFrame may yield no bands for this record; the record still counts as handled, even
        // with no keyboard to receive it.
        const std::optional<lighting::SpectrumBands> bands = m_bands.TakeFrame(delivery.data);
        CHalvorinUSBDevice* keyboard = m_hooks.firstKeyboard();
        if (bands && keyboard)
            keyboard->OnAudioBands(bands->data(), lighting::kSpectrumValues);
        return true;
    }
    const lighting::LevelValues levels = lighting::LevelValuesOf(delivery.data);
    if (CHalvorinUSBDevice* keyboard = m_hooks.firstKeyboard())
        keyboard->OnAudioLevels(levels.data());
    return true;
}

void CAudioLightingOwner::RecheckCapture()
{
    bool wanted = false;
    // One shown device in a music effect is enough; once true, wanted stays true.
    for (CHalvorinUSBDevice* device : m_hooks.shownDevices())
        wanted = wanted || ShowsMusicEffect(*device);
    m_link.SetCaptureWanted(wanted);
    if (m_hooks.showLevelColour)
        m_hooks.showLevelColour(wanted);
}

void CAudioLightingOwner::WatchDevice(CHalvorinUSBDevice& device)
{
    connect(&device, &CHalvorinUSBDevice::LightEffectChanged, this, [this] { RecheckCapture(); });
}

void CAudioLightingOwner::OnColourSlider(int channel, int value)
{
    m_link.SendColourChannel(channel, value);
}

void CAudioLightingOwner::AcceptStyles(const lighting::MusicStyleSet& styles)
{
    m_styles = styles;
    m_link.SendStyleColour(lighting::StyleColourRecord(m_styles));
    lighting::SaveMusicStyles(m_styles);
}

void CAudioLightingOwner::ResetStyles()
{
    // Unlike AcceptStyles, the reset set is not saved here.
    m_styles = lighting::ResetMusicStyles();
    m_link.SendStyleColour(lighting::StyleColourRecord(m_styles));
}

}  // namespace q31::app
