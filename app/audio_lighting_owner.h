#pragma once
// Audio-reactive lighting joined to the main window: keeps the recorder
// running and greeted, tells it to capture only while a device shows a music
// effect, passes its records to the first keyboard, and keeps the user's
// music styles.
#include "app/notify_owners.h"
#include "lighting/music_styles.h"
#include "lighting/recorder_link.h"
#include "lighting/recorder_watch.h"
#include "lighting/band_levels.h"
#include "platform/bus_endpoint.h"

#include <QObject>
#include <QProcess>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CHalvorinUSBDevice;

namespace q31::app {

struct AudioLightingHooks {
    // Devices whose entry is on show in the selector.
    std::function<std::vector<CHalvorinUSBDevice*>()> shownDevices;
    // The first keyboard of the window's list, or null.
    std::function<CHalvorinUSBDevice*()> firstKeyboard;
    // Tells the user something once, with a confirm button only.
    std::function<void(const QString& text)> notice;
    // Shows the level colour sliders while a music effect is on show.
    std::function<void(bool shown)> showLevelColour;
    // Runs the music style dialog on a copy of the set: the accepted set, or nothing.
    std::function<std::optional<lighting::MusicStyleSet>(const lighting::MusicStyleSet&)> runStyleDialog;
};

// The recorder program q31 starts: $Q31_RECORDER when set (empty: start none,
// only greet one that runs), else DevedOzirav beside q31.
QString RecorderProgram();

class CAudioLightingOwner : public QObject {
public:
    explicit CAudioLightingOwner(AudioLightingHooks hooks);
    ~CAudioLightingOwner() override;

    // Takes the music colour controls of the device pages and "music_setting_btn".
    void Register(CNotifyOwners& owners);
    // One of their notifications: the page's audio colours change, saved and applied.
    void OnNotify(const TNotifyUI& msg);

    // Start-up: the watch starts the recorder. Shutdown (once): the watch ends, then goodbye.
    void Start();
    void Stop();
    // Timer 1011 and the watch: find and greet the recorder, then send the style colour.
    void Connect();

    // Whether a COPYDATA record is the recorder's; then it was handled.
    bool TakeRecord(const bus::BusDelivery& delivery);
    // A device started or stopped showing a music effect, or came or went.
    void RecheckCapture();
    void WatchDevice(CHalvorinUSBDevice& device);
    // The main window's colour sliders.
    void OnColourSlider(int channel, int value);

    const lighting::MusicStyleSet& Styles() const { return m_styles; }
    // The dialog's accepted set: sent to the recorder and kept in the file.
    void AcceptStyles(const lighting::MusicStyleSet& styles);
    // Part of a profile reset: the shipped styles again, their colour to the recorder.
    void ResetStyles();
    // The recorder could not be started: music effects stay dark.
    bool RecorderFailed() const { return m_recorderFailed; }
    const lighting::CRecorderLink& Link() const { return m_link; }

private:
    void StartRecorder();

    AudioLightingHooks m_hooks;
    lighting::CRecorderLink m_link;
    lighting::CRecorderWatch m_watch;
    lighting::CSpectrumBands m_bands;
    lighting::MusicStyleSet m_styles;
    std::unique_ptr<QProcess> m_recorder;
    bool m_recorderFailed = false;
    bool m_stopped = false;
};

// Whether a device shows a music effect now (the keyboard's 29 and 30).
bool ShowsMusicEffect(CHalvorinUSBDevice& device);

}  // namespace q31::app
