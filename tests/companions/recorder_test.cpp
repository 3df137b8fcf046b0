/*
 * Tests the recorder companion in three ways: in process with a fake sound source, as a separate
 * program fed a WAV of tones, and through its help text. A ProgramWindow endpoint stands in for
 * the program and collects every delivery. WaitFor pumps the Qt event loop so that bus deliveries
 * reach it. Commands reach the in-process recorder through Take and reach the child process as
 * posted bus messages.
 */
#include "companions/recorder.h"
#include "lighting/recorder_contract.h"
#include "platform/bus_client.h"
#include "platform/bus_endpoint.h"
#include "platform/registered_message.h"
#include "tests/common/sanitizer_limits.h"
#include "tests/common/temp_folder.h"
#include "tests/companions/tone_wav.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

using namespace q31::companions;
using namespace q31::lighting;

namespace {

// The recorder's factory hands over a sink; the test keeps it and calls it to push samples as if
// audio had arrived, while counting Start and Stop calls.
struct FakeSource : ISoundSource {
    SampleSink sink;
    int starts = 0;
    int stops = 0;
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
};

std::vector<int> ValuesOf(const QByteArray& data)
{
    // Bytes left over past the last full 32-bit value are dropped: 10 bytes give 2 values.
    std::vector<int> values(std::size_t(data.size() / 4));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = qFromLittleEndian<qint32>(data.constData() + 4 * i);
    return values;
}

// Stands in for the program's window and keeps the records it is sent.
struct ProgramWindow {
    std::vector<q31::bus::BusDelivery> records;
    // Every delivery is recorded and answered with 1.
    q31::bus::CBusEndpoint endpoint{[this](const q31::bus::BusDelivery& delivery) {
        records.push_back(delivery);
        return LRESULT(1);
    }};
    ProgramWindow() { EXPECT_TRUE(endpoint.Open(QString::fromLatin1(kProgramClass), QString::fromLatin1(kProgramTitle))); }

    // Waits for records until done() says so or the deadline passes.
    template <typename Done>
    bool WaitFor(Done done, int ms = 10000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            // Each turn blocks for at most 50 ms, so the deadline is checked at least that often
            // even when nothing arrives.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }
};

q31::bus::BusDelivery Command(int command, LPARAM value = 0)
{
    // A plain message, not COPYDATA: the recorder's registered message number, the command in
    // wParam, its value in lParam, and dwData 0 with no data.
    return {false, MessageNumberForName(kRecorderMessageName), WPARAM(command), value, 0, {}};
}

QByteArray StyleRecord(int red, int green, int blue)
{
    // Red, green and blue go in as little-endian 32-bit values at offsets 0, 4 and 8; any further
    // bytes of the kStyleColourBytes record stay zero.
    QByteArray record(kStyleColourBytes, '\0');
    qToLittleEndian<qint32>(red, record.data());
    qToLittleEndian<qint32>(green, record.data() + 4);
    qToLittleEndian<qint32>(blue, record.data() + 8);
    return record;
}

}  // namespace

TEST(Recorder, CapturesOnlyBetweenCaptureAndStopAndSendsOnlyOnceTold)
{
    FakeSource* source = nullptr;
    // The recorder owns the source it gets back; the test keeps only a raw pointer for the sink
    // and the counters.
    CRecorder recorder([&](SampleSink sink) {
        auto made = std::make_unique<FakeSource>();
        made->sink = std::move(sink);
        source = made.get();
        return made;
    });
    ProgramWindow program;
    bool quit = false;
    QObject::connect(&recorder, &CRecorder::quitRequested, [&] { quit = true; });

    // Capture is answered 1 and starts the source exactly once.
    EXPECT_EQ(recorder.Take(Command(kRecorderCapture)), 1);
    EXPECT_EQ(source->starts, 1);
    // Loud white-ish noise: frames come, but no window was named yet.
    std::vector<float> sound(48000 / 10);
    // Stepping by 7919 modulo 200 gives values from -1.0 to 0.99 that jump around; 4800 samples
    // are 0.1 s at 48 kHz.
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = (i * 7919 % 200) / 100.0f - 1.0f;
    source->sink(sound.data(), sound.size(), 48000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.records.empty());

    // Only after a target window is named do frames get sent.
    recorder.Take(Command(kRecorderTarget, 1234));
    // Style colour: red 9, green 0, blue 3 levels; commands 6-8 override a channel.
    recorder.Take({true, 0, 0, 0, kStyleColourRecord, StyleRecord(9, 0, 3)});
    // A green value of 300 overrides the green level of 0 from the style record.
    recorder.Take(Command(kRecorderGreen, 300));
    source->sink(sound.data(), sound.size(), 48000);
    ASSERT_TRUE(program.WaitFor([&] { return program.records.size() >= 2; }));
    // Frames that came faster than they were sent were coalesced: one pair.
    ASSERT_EQ(program.records.size(), 2u);
    EXPECT_EQ(program.records[0].dwData, kSpectrumRecord);
    EXPECT_EQ(program.records[0].data.size(), kSpectrumValues * 4);
    EXPECT_EQ(program.records[1].dwData, kLevelRecord);
    const std::vector<int> levels = ValuesOf(program.records[1].data);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_GT(levels[3], 200);
    // Levels 0 to 2 are the channel colours scaled by the loudness in levels[3]: red at level 9 of
    // 9 is 255, and green's 300 is clamped to 255.
    EXPECT_EQ(levels[0], 255 * levels[3] / 255);
    EXPECT_EQ(levels[1], 255 * levels[3] / 255);  // 300 taken as 255
    // Blue at level 3 of 9 is 3 * 255 / 9 = 85.
    EXPECT_EQ(levels[2], 85 * levels[3] / 255);   // level 3 of 9

    recorder.Take(Command(kRecorderStopCapture));
    EXPECT_EQ(source->stops, 1);
    // Once capture has stopped and no target is left, new samples send nothing.
    recorder.Take(Command(kRecorderNoTarget));
    program.records.clear();
    source->sink(sound.data(), sound.size(), 48000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.records.empty());

    // A different registered message is answered 0, and so is an 8-byte style record that is too
    // short; neither starts the source again.
    EXPECT_EQ(recorder.Take({false, MessageNumberForName("something else"), 1, 0, 0, {}}), 0);
    EXPECT_EQ(recorder.Take({true, 0, 0, 0, kStyleColourRecord, QByteArray(8, '\0')}), 0);
    EXPECT_EQ(source->starts, 1);
    recorder.Take(Command(kRecorderQuit));
    // Events are pumped once before the quit flag is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(quit);
}

TEST(Recorder, TheProgramHearsAFileAndSeesItsPeakMoveUp)
{
    Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
    const q31::test::TempFolder folder;
    const QString wav = QString::fromStdString(folder.Path()) + QStringLiteral("/tones.wav");
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 0.3 s of silence, then 0.6 s at 1 kHz, then 0.6 s at 4 kHz.
    file.write(q31::test::ToneWav({{0, 0.3}, {1000, 0.6}, {4000, 0.6}}));
    file.close();

    ProgramWindow program;
    QProcess recorder;
    recorder.start(QStringLiteral(DEVEDOZIRAV_PROGRAM), {QStringLiteral("--input"), wav});
    ASSERT_TRUE(recorder.waitForStarted());
    const QString recorderClass = QString::fromLatin1(kRecorderClass);
    const QString recorderTitle = QString::fromLatin1(kRecorderTitle);
    // The recorder's window exists only once it is running; the second copy is started after that,
    // so the first already holds the lock.
    ASSERT_TRUE(program.WaitFor([&] { return q31::bus::FindWindow(recorderClass, recorderTitle); }));
    // A second one refuses to start while the first holds the lock.
    QProcess second;
    second.start(QStringLiteral(DEVEDOZIRAV_PROGRAM), {QStringLiteral("--input"), wav});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("another recorder is running"));

    const UINT message = MessageNumberForName(kRecorderMessageName);
    // Target, fresh start and capture are posted in that order; lParam is 1 only for a command
    // whose number is 0.
    for (int command : {kRecorderTarget, kRecorderFreshStart, kRecorderCapture})
        q31::bus::PostBusMessage(recorderClass, recorderTitle, message, WPARAM(command), command == 0 ? 1 : 0);
    // Peaks and loudness, frame by frame, until the 4 kHz tone is heard.
    std::vector<int> peaks;
    std::vector<int> loudness;
    const auto heard = [&] {
        // Records are consumed from the front, so across repeated WaitFor calls each one is looked
        // at once.
        for (; !program.records.empty(); program.records.erase(program.records.begin())) {
            const q31::bus::BusDelivery& record = program.records.front();
            const std::vector<int> values = ValuesOf(record.data);
            // A spectrum frame gives a peak only if some bin is above zero, so silent frames add
            // no bogus peak at bin 0.
            if (record.dwData == kSpectrumRecord && *std::max_element(values.begin(), values.end()) > 0)
                peaks.push_back(int(std::max_element(values.begin(), values.end()) - values.begin()));
            else if (record.dwData == kLevelRecord)
                loudness.push_back(values[3]);
        }
        // Done once the latest peak lies above 3900 Hz, that is, the 4 kHz tone is heard.
        return !peaks.empty() && SpectrumFrequency(peaks.back()) > 3900;
    };
    EXPECT_TRUE(program.WaitFor(heard));
    q31::bus::PostBusMessage(recorderClass, recorderTitle, message, kRecorderQuit, 0);
    EXPECT_TRUE(recorder.waitForFinished(5000));
    EXPECT_EQ(recorder.exitCode(), 0);

    ASSERT_FALSE(peaks.empty());
    ASSERT_FALSE(loudness.empty());
    // The file starts with 0.3 s of silence, so the first loudness value must be 0.
    EXPECT_EQ(loudness.front(), 0);  // the silence first
    EXPECT_GT(*std::max_element(loudness.begin(), loudness.end()), 200);
    const auto at1k = std::find_if(peaks.begin(), peaks.end(), [](int i) { return std::abs(SpectrumFrequency(i) - 1000) < 30; });
    ASSERT_NE(at1k, peaks.end());
    // From the first peak near 1 kHz onwards, bin indexes never fall.
    EXPECT_TRUE(std::is_sorted(at1k, peaks.end())) << "the peak only moves up, from 1 kHz to 4 kHz";
}

TEST(Recorder, HelpSaysWhatItDoes)
{
    Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
    QProcess recorder;
    recorder.start(QStringLiteral(DEVEDOZIRAV_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(recorder.waitForFinished(10000));
    const QString help = QString::fromUtf8(recorder.readAllStandardOutput());
    // Each of these phrases must appear in the help output.
    for (const char* needed : {"--input", "Q-31AudioRecord", "stop capturing", "30 s", "default output"})
        EXPECT_TRUE(help.contains(QLatin1String(needed))) << needed;
}
