// What Q-31 costs while nobody uses it, measured on its process alone: the
// four simulated devices are plugged in on their cables in a q31-devsim
// process of their own, and only the window's process is measured, over 20 s
// of its event loop. The cases: the q31 program as it starts (its window on
// show after the first scan), and the main window run by this benchmark in a
// child process of its own, on show and hidden, since nothing outside the
// program can hide it - with the shipped profiles, with every device in its
// static effect, and with the keyboard in the level colour mode it streams.
// The keyboard's page is also shown with the window active, as when someone
// looks at it: in the spectrum at full speed (every key changes on every
// step), in the shipped spectrum and in the static effect. Reported as
// "cpu_percent" of one core and "wakes_per_second" of all the process's
// threads together (context switches). A last case times q31 from its start
// to its first window on show, median of five.
#include "app/device_option_ui.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/start_up.h"
#include "bench/app/private_home.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/keyboard_light_modes.h"
#include "hid/hid_backend.h"
#include "hid/hid_catalogue.h"
#include "sim/sim_backend_factory.h"
#include "sim/sim_remote_backend.h"
#include "sim/sim_remote_connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kSettleTime = 5s;
constexpr auto kMeasureTime = 20s;
constexpr auto kDevsimStartTime = 5s;
constexpr auto kStopTime = 5s;
constexpr const char* kWindowProcessOption = "--window-process";
constexpr const char* kShown = "shown";
constexpr const char* kHidden = "hidden";
constexpr const char* kAnimating = "animating";
constexpr const char* kHiddenStatic = "hidden-static";
constexpr const char* kHiddenLevelColour = "hidden-level-colour";
constexpr const char* kKeyboardPageSpectrum = "keyboard-page-spectrum";
constexpr const char* kKeyboardPageStatic = "keyboard-page-static";
constexpr std::uint8_t kFastestSpeed = 4;
constexpr std::uint8_t kKeyboardStatic = 6;
constexpr std::uint8_t kLedStatic = 3;
constexpr std::uint8_t kKeyboardLevelColour = 30;
constexpr int kLaunchRuns = 5;
constexpr auto kLaunchTimeout = 10s;

// User and system CPU time of a process so far; nullopt once it is gone.
std::optional<double> CpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may itself hold spaces and parentheses:
    // state first, then user time at index 11 and system time at index 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticksPerSecond;
}

struct ContextSwitches {
    double all = 0;
    // Of the threads that carry the simulated devices' reports over the
    // socket: a real device's report is a system call on the worker instead.
    double simulatorLinks = 0;
};

// Voluntary and involuntary context switches of all the process's threads so
// far: each is a thread that went to sleep or was put aside, so about one
// wake-up each.
std::optional<ContextSwitches> ContextSwitchesOf(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    if (!tasks.exists())
        return std::nullopt;
    ContextSwitches switches;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        double ofTask = 0;
        bool simulatorLink = false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                simulatorLink = line.mid(5).trimmed() == q31::sim::kSimLinkThreadName;
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                ofTask += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        }
        switches.all += ofTask;
        if (simulatorLink)
            switches.simulatorLinks += ofTask;
    }
    return switches;
}

void StopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(int(std::chrono::milliseconds(kStopTime).count())))
        process.kill();
    process.waitForFinished();
}

// q31-devsim in a child process, with its default devices plugged in.
class CDevsimProcess {
public:
    ~CDevsimProcess() { StopProcess(m_process); }

    bool Start()
    {
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(Q31_DEVSIM), {QStringLiteral("start")});
        if (!m_process.waitForStarted())
            return false;
        const QDeadlineTimer deadline(kDevsimStartTime);
        while (!q31::sim::RemoteSimBackend::Connect(q31::sim::DevsimSocketPath())) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

private:
    QProcess m_process;
};

void MeasureProcess(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    CDevsimProcess devsim;
    if (!devsim.Start()) {
        state.SkipWithError("q31-devsim did not start");
        return;
    }
    QProcess window;
    window.setStandardOutputFile(QProcess::nullDevice());
    window.setStandardErrorFile(QProcess::nullDevice());
    window.start(program, arguments);
    if (!window.waitForStarted()) {
        state.SkipWithError("the window's process did not start");
        return;
    }
    std::this_thread::sleep_for(kSettleTime);
    for (auto _ : state) {
        const std::optional<double> before = CpuSecondsOf(window.processId());
        const std::optional<ContextSwitches> switchesBefore = ContextSwitchesOf(window.processId());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasureTime);
        const std::optional<double> after = CpuSecondsOf(window.processId());
        const std::optional<ContextSwitches> switchesAfter = ContextSwitchesOf(window.processId());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!before || !after || !switchesBefore || !switchesAfter) {
            state.SkipWithError("the window's process ended");
            break;
        }
        state.counters["cpu_percent"] = 100.0 * (*after - *before) / wall;
        state.counters["wakes_per_second"] = (switchesAfter->all - switchesBefore->all) / wall;
        state.counters["sim_link_wakes_per_second"] =
            (switchesAfter->simulatorLinks - switchesBefore->simulatorLinks) / wall;
    }
    StopProcess(window);
}

void BM_ProgramAsStarted(benchmark::State& state)
{
    MeasureProcess(state, QStringLiteral(Q31_PROGRAM), {QStringLiteral("--simulate")});
}

void BM_WindowProcess(benchmark::State& state, const char* how)
{
    MeasureProcess(state, QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kWindowProcessOption), QString::fromLatin1(how)});
}

// Milliseconds from starting q31 to the line it prints as its window first
// shows (Q31_STARTUP_PROFILE); nullopt when it never comes.
std::optional<double> LaunchMilliseconds()
{
    CDevsimProcess devsim;
    if (!devsim.Start())
        return std::nullopt;
    QProcess q31;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("Q31_STARTUP_PROFILE"), QStringLiteral("1"));
    q31.setProcessEnvironment(environment);
    q31.setStandardOutputFile(QProcess::nullDevice());
    q31.setReadChannel(QProcess::StandardError);
    const auto start = std::chrono::steady_clock::now();
    q31.start(QStringLiteral(Q31_PROGRAM), {QStringLiteral("--simulate")});
    std::optional<double> shown;
    const QDeadlineTimer deadline(kLaunchTimeout);
    QByteArray profile;
    while (!shown && !deadline.hasExpired() && q31.waitForReadyRead(int(deadline.remainingTime()))) {
        profile += q31.readAllStandardError();
        if (profile.contains("first window shown"))
            shown = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    StopProcess(q31);
    return shown;
}

void BM_LaunchToFirstWindow(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> runs;
        for (int run = 0; run < kLaunchRuns; ++run) {
            const std::optional<double> ms = LaunchMilliseconds();
            if (!ms) {
                state.SkipWithError("q31 did not show its window");
                return;
            }
            runs.push_back(*ms);
        }
        std::sort(runs.begin(), runs.end());
        state.counters["median_ms"] = runs[runs.size() / 2];
    }
}

BENCHMARK(BM_ProgramAsStarted)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, Shown, kShown)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, Hidden, kHidden)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, HiddenStatic, kHiddenStatic)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, HiddenKeyboardLevelColour, kHiddenLevelColour)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, KeyboardPageAnimating, kAnimating)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, KeyboardPageShippedSpectrum, kKeyboardPageSpectrum)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindowProcess, KeyboardPageStatic, kKeyboardPageStatic)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LaunchToFirstWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void SetEffect(CHalvorinUSBDevice& device, std::uint8_t mode, std::optional<std::uint8_t> speed = std::nullopt)
{
    LightSettings light = device.GetLightSettingsBytes();
    light[0] = mode;
    if (speed)
        light[2] = *speed;
    const LightWords words = PackLightWords(light);
    device.SetLightSettings(words[0], words[1], words[2], words[3]);
}

// The keyboard's page in front and the window active: the preview then
// repaints the key panel as the lights move.
void ShowKeyboardPage(CMainWnd& window, CHalvorinUSBDevice& keyboard)
{
    for (CDeviceOptionUI* entry : window.SelectorEntries()) {
        if (entry->GetDevice() == &keyboard)
            entry->SelectPage();
    }
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.GetHWND(), &activate);
}

void ArrangeCase(CMainWnd& window, const char* how)
{
    const auto is = [how](const char* name) { return std::strcmp(how, name) == 0; };
    const bool hidden = is(kHidden) || is(kHiddenStatic) || is(kHiddenLevelColour);
    // Hidden as in the tray: nothing shows the power state there.
    window.ShowWindow(!hidden, false);
    window.SetStatusPollingOff(hidden);
    CHalvorinUSBDevice* keyboard = window.DeviceOfKind(kKindKeyboard);
    if (!keyboard)
        return;
    if (is(kHiddenStatic)) {
        SetEffect(*keyboard, kKeyboardStatic);
        for (int kind : {kKindMouse, kKindMousePad, kKindHeadset}) {
            if (CHalvorinUSBDevice* device = window.DeviceOfKind(kind))
                SetEffect(*device, kLedStatic);
        }
    } else if (is(kHiddenLevelColour)) {
        SetEffect(*keyboard, kKeyboardLevelColour);
    } else if (is(kAnimating)) {
        SetEffect(*keyboard, q31::devices::kKeyboardModeSpectrum, kFastestSpeed);
        ShowKeyboardPage(window, *keyboard);
    } else if (is(kKeyboardPageSpectrum)) {
        SetEffect(*keyboard, q31::devices::kKeyboardModeSpectrum);
        ShowKeyboardPage(window, *keyboard);
    } else if (is(kKeyboardPageStatic)) {
        SetEffect(*keyboard, kKeyboardStatic);
        ShowKeyboardPage(window, *keyboard);
    }
}

// The child: the main window over the devices of the running q31-devsim, as
// "q31 --simulate" has it, arranged for the case once its first scan has shown it.
int RunWindowProcess(int argc, char** argv, const char* how)
{
    QApplication application(argc, argv);
    auto devices = q31::sim::RemoteSimBackend::Connect(q31::sim::DevsimSocketPath());
    if (!devices)
        return 1;
    q31::hid::SetHidBackend(std::move(devices));
    SetupResources();
    RegisterInstanceMessage();
    RegisterGuidMessages();
    CMainWnd window;
    if (!window.CreateMainWindow())
        return 1;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(kSettleTime) / 2,
                       [&window, how] { ArrangeCase(window, how); });
    return application.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kWindowProcessOption) == 0)
        return RunWindowProcess(argc, argv, argv[2]);
    // The children share this home and with it q31-devsim's socket.
    const q31::bench::CPrivateHome home;
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
