// What the headset page shows: its LEDs, the lighting editor and the sound
// panel, and the audio library's start-up.
#include "audio/magic_control_ui.h"
#include "audio/voice6533_control_ui.h"
#include "devices/headset/halvorin_hs6533_device.h"
#include "platform/debug_log.h"
#include "ui/msg_wnd.h"
#include "ui/paint_manager.h"

#include <QLabel>

using namespace q31::devices;

namespace {

const QString kSoundMissingLine = QStringLiteral("sound_missing_label");
const QString kSoundServerLine = QStringLiteral("sound_server_label");

}  // namespace

int CHalvorinHS6533Device::CreatePage()
{
    const int created = CHalvorinUSBDevice::CreatePage();
    BindPageControls();
    SetUpLightEditor(kKindNumber, kKindHeadset);
    InitAudio();
    return created;
}

void CHalvorinHS6533Device::BindPageControls()
{
    // The lights are bound with every page's; the sound panel is the headset's own.
    BindSoundPanel();
}

void CHalvorinHS6533Device::BindSoundPanel()
{
    m_soundSettings.BindControls(findChild<CVoice6533ControlUI*>(QStringLiteral("Voice6533ControlItem")),
                                 findChild<CMagicControlUI*>(QStringLiteral("MagicControlItem")));
    ShowSoundPanel();
}

void CHalvorinHS6533Device::RefreshPage()
{
    LoadNameLists();
    ShowLightEditor();
    m_soundSettings.ShowInControls();
    ShowSoundPanel();
    emit PageRefreshed();
}

void CHalvorinHS6533Device::ShowSoundPanel()
{
    if (auto* line = findChild<QLabel*>(kSoundMissingLine))
        line->setVisible(!AudioWorks());
    // The curve is kept either way; without the sound server's equaliser nothing hears it.
    if (auto* line = findChild<QLabel*>(kSoundServerLine))
        line->setVisible(AudioWorks() && !m_audio->EqualiserSink());
}

bool CHalvorinHS6533Device::AudioWorks() const
{
    return m_audio && m_audio->IsLoaded();
}

void CHalvorinHS6533Device::SetAudio(IHeadsetAudio* audio)
{
    if (m_audio)
        m_audio->SetChangeListener({});
    m_audio = audio;
    ShowSoundPanel();
}

void CHalvorinHS6533Device::InitAudio()
{
    if (!m_audio || m_audioStarted)
        return;
    m_audioStarted = true;
    const std::vector<std::string> texts = m_audio->Start();
    // Without the library every write counts as rejected and the editors show the profile.
    m_soundSettings.SetAudio(AudioWorks() ? m_audio : nullptr);
    ShowSoundPanel();
    if (!AudioWorks()) {
        // The line on the sound panel says it; the reason goes to the log.
        for (const std::string& text : texts)
            OutputDebugText(QString::fromStdString(text));
        return;
    }
    m_audio->SetChangeListener([relay = m_soundRelay] { relay->Tell(); });
    // A box opened here would hold up the arrival that built the page until the user answers it.
    QMetaObject::invokeMethod(this, [this, texts] { ShowAudioMessages(texts); }, Qt::QueuedConnection);
}

void CHalvorinHS6533Device::ShowAudioMessages(const std::vector<std::string>& texts)
{
    const CPaintManagerUI* manager = CPaintManagerUI::ForControl(this);
    for (const std::string& text : texts) {
        const QString shown = QString::fromStdString(text);
        emit AudioMessageShown(shown);
        ShowMessageBox(this, QString(), shown, manager ? manager->GetDPI() : CPaintManagerUI::kDefaultDpi, false, 0);
    }
}

void CHalvorinHS6533Device::CSoundRelay::Tell()
{
    const std::lock_guard guard(m_lock);
    if (CHalvorinHS6533Device* page = m_page)
        QMetaObject::invokeMethod(page, [page] { page->OnSoundChanged(); }, Qt::QueuedConnection);
}

void CHalvorinHS6533Device::CSoundRelay::Forget()
{
    const std::lock_guard guard(m_lock);
    m_page = nullptr;
}

void CHalvorinHS6533Device::OnSoundChanged()
{
    ReadAudioState();
    m_soundSettings.ShowAudioState();
    ShowSoundPanel();
}

void CHalvorinHS6533Device::ReadAudioState()
{
    if (AudioWorks())
        m_soundSettings.ReadAudioState();
}
