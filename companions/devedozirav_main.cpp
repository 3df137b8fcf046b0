// DevedOzirav: Q-31's audio recorder. Q-31 starts it and keeps it running; it
// listens to what the computer plays and sends Q-31 the sound's spectrum and
// levels for the keyboard's music effects.
#include "companions/pulse_capture.h"
#include "companions/recorder.h"
#include "companions/wav_source.h"
#include "lighting/recorder_contract.h"
#include "platform/named_mutex.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Exit status when the recorder cannot run: the WAV file cannot be read, the lock is held by
// another recorder or cannot be created, or the message-bus window cannot be opened.
constexpr int kFailed = 1;
// Exit status for any argument list other than none, "--help" alone, or "--input FILE".
constexpr int kBadArguments = 2;

// Printed to stdout for --help, and to stderr after the error line when the arguments are bad.
const char kHelp[] =
    "usage: DevedOzirav [--input FILE.wav]\n"
    "\n"
    "Q-31's audio recorder. Q-31 starts it by itself; it is not meant to be\n"
    "started by hand, except with --input for tests and demonstrations.\n"
    "\n"
    "While it runs it holds the lock \"Q-31AudioRecord\" in the runtime folder and\n"
    "the message-bus window \"Q-31AudioRecord\" / \"Q-31AUDIORECORD\". It listens\n"
    "to the sound only between the commands \"capture\" and \"stop capturing\":\n"
    "Q-31 sends them when a device starts and stops showing a music effect, so\n"
    "an idle Q-31 never records (and the desktop shows no recording).\n"
    "\n"
    "It captures the monitor of the desktop's default output through the\n"
    "PulseAudio client library (pipewire-pulse on PipeWire desktops) and follows\n"
    "the default output when it changes. Without a sound server it keeps running\n"
    "and tries again after 1 s, doubling the wait up to 30 s.\n"
    "\n"
    "About 45 times a second it sends the program's window (\"MainWnd\" / \"Q-31\")\n"
    "two records: record 1, 500 spectrum values from 40 Hz to 16 kHz on a\n"
    "logarithmic scale (0 below -80 dBFS, 100 a decibel above that, a full-scale\n"
    "sine 8000); record 2, six levels 0-255: red, green and blue of the level\n"
    "colour times the loudness, the loudness, the bass and the treble.\n"
    "\n"
    "Commands (the message {4695579F-999A-41d4-9FAF-EFFCE93EBE19}, wParam):\n"
    "  0  send the records to the program's window (lParam: its process id)\n"
    "  1  capture\n"
    "  2  stop capturing\n"
    "  3  start the analysis afresh, forgetting earlier sound\n"
    "  4  send no more records\n"
    "  5  quit\n"
    "  6, 7, 8  red, green, blue of the level colour (lParam 0-255)\n"
    "Record 10 (40 bytes) sets the level colour from a music style: its first\n"
    "three 32-bit values are red, green and blue levels 0-9.\n"
    "\n"
    "  --input FILE.wav  read the sound from a WAV file (PCM or 32-bit float), at\n"
    "                    its own pace, once, instead of capturing\n"
    "  --help            show this text\n"
    "\n"
    "Exit status: 0 after command 5, 1 when it cannot run (another recorder holds\n"
    "the lock, the file cannot be read), 2 for bad arguments.\n";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own path, so an empty list means the normal start with no
    // arguments.
    const QStringList arguments = app.arguments().mid(1);
    // --help counts only as the sole argument; "--help --input x" is rejected as bad arguments
    // instead.
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Exactly two arguments with "--input" first; "--input" alone or with extra words is rejected
    // below.
    const bool fromFile = arguments.size() == 2 && arguments[0] == QLatin1String("--input");
    if (!arguments.isEmpty() && !fromFile) {
        std::fprintf(stderr, "DevedOzirav: unknown arguments\n%s", kHelp);
        return kBadArguments;
    }
    std::optional<q31::companions::WavSound> sound;
    // The file is read before the lock is taken, so an unreadable file exits with 1 without ever
    // holding the lock.
    if (fromFile) {
        QString why;
        sound = q31::companions::ReadWavFile(arguments[1], &why);
        if (!sound) {
            std::fprintf(stderr, "DevedOzirav: %s\n", qPrintable(why));
            return kFailed;
        }
    }
    // The lock lives as long as main, so it is held for the whole event loop; a second recorder
    // sees AlreadyExisted and exits with 1.
    const CNamedMutex running(QString::fromLatin1(q31::lighting::kRecorderMutexName));
    if (!running.IsOwned()) {
        std::fprintf(stderr, "DevedOzirav: %s\n",
                     running.AlreadyExisted() ? "another recorder is running" : "cannot create the recorder's lock");
        return kFailed;
    }
    // The source factory: the WAV sound from --input when one was read, otherwise PulseAudio
    // capture, each fed the sink CRecorder hands it.
    q31::companions::CRecorder recorder([&sound](q31::companions::SampleSink sink) -> std::unique_ptr<q31::companions::ISoundSource> {
        if (sound)
            return std::make_unique<q31::companions::CWavSource>(std::move(*sound), std::move(sink));
        return std::make_unique<q31::companions::CPulseCapture>(std::move(sink));
    });
    // Without the window no command can reach the recorder, so it exits with 1 rather than run
    // deaf.
    if (!recorder.Open()) {
        std::fprintf(stderr, "DevedOzirav: cannot open the recorder's window on the message bus\n");
        return kFailed;
    }
    // Queued, so quit runs once control is back in the event loop, and exec below then returns 0.
    QObject::connect(&recorder, &q31::companions::CRecorder::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return app.exec();
}
