// q31ctl sdk-server as a script runs it: the settings it writes, what it says
// with no Q-31 running, and with a window on the bus standing in for Q-31.
#include "platform/bus_endpoint.h"
#include "platform/registered_message.h"
#include "sdk_server/sdk_server_config.h"
#include "tests/common/sanitizer_limits.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace q31::sdk_server;

// Result of one q31ctl run; exitCode stays -1 until the process result is copied in.
struct CtlRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SdkServerCommand : public ::testing::Test {
protected:
    // Resets the settings to default values before each test, so nothing from an earlier test or
    // run carries over. The refusal test relies on enabled being false after this reset.
    void SetUp() override
    {
        Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
        WriteSdkServerSettings({});
    }
    // Runs q31ctl while this thread goes on taking bus messages.
    static CtlRun Ctl(const QStringList& arguments)
    {
        QProcess process;
        // Each call puts sdk-server before the given arguments. QTest::qWaitFor runs the event
        // loop between its checks, unlike a blocking wait, so the in-process endpoint in the last
        // test can answer while q31ctl waits; the limit is 30 s.
        process.start(QStringLiteral(Q31CTL_PROGRAM), QStringList{QStringLiteral("sdk-server")} + arguments);
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
};

// With no window on the bus, "on" only writes the settings, and status reports them from the
// settings. "off" clears enabled but keeps port 7001.
TEST_F(SdkServerCommand, WithoutQ31TheSettingsAreWrittenForItsNextStart)
{
    EXPECT_EQ(Ctl({QStringLiteral("status")}).out, "off\n");
    CtlRun run = Ctl({QStringLiteral("on"), QStringLiteral("--port"), QStringLiteral("7001")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "on, port 7001; Q-31 listens once it runs\n");
    EXPECT_TRUE(ReadSdkServerSettings().enabled);
    EXPECT_EQ(ReadSdkServerSettings().port, 7001);
    EXPECT_EQ(Ctl({QStringLiteral("status")}).out, "not listening: Q-31 is not running (on, port 7001, in the settings)\n");
    run = Ctl({QStringLiteral("off")});
    EXPECT_EQ(run.out, "off\n");
    EXPECT_FALSE(ReadSdkServerSettings().enabled);
    EXPECT_EQ(ReadSdkServerSettings().port, 7001) << "the port stays for the next time";
}

TEST_F(SdkServerCommand, WrongFormsAreRefusedInOneLine)
{
    // Port 0, a missing port value, 70000 (above the largest TCP port, 65535), an unknown verb and
    // no verb must each exit with 2, give one error line and no output.
    for (const QStringList& arguments : {QStringList{QStringLiteral("on"), QStringLiteral("--port"), QStringLiteral("0")},
                                         QStringList{QStringLiteral("on"), QStringLiteral("--port")},
                                         QStringList{QStringLiteral("on"), QStringLiteral("--port"), QStringLiteral("70000")},
                                         QStringList{QStringLiteral("restart")}, QStringList{}}) {
        const CtlRun run = Ctl(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Settings stay as SetUp left them, so no refused form wrote anything.
    EXPECT_FALSE(ReadSdkServerSettings().enabled) << "nothing written";
}

TEST_F(SdkServerCommand, ARunningQ31IsToldAndItsAnswerSaid)
{
    // Stands in for Q-31's main window: takes the settings and says what its server does.
    bool busy = false;
    int told = 0;
    // Messages other than the server's registered one get 0. For that message the handler reads
    // the settings q31ctl has just written, writes a status file for q31ctl to read, and returns 1
    // only when it is listening.
    q31::bus::CBusEndpoint window([&](const q31::bus::BusDelivery& delivery) -> LRESULT {
        if (delivery.message != RegisterWindowMessage(kSdkServerMessageName))
            return 0;
        ++told;
        const SdkServerSettings settings = ReadSdkServerSettings();
        SdkServerStatus status;
        if (settings.enabled && busy)
            status.problem = "port " + std::to_string(settings.port) + " is in use by another program; choose another port";
        else if (settings.enabled)
            status = {true, settings.port, {}, {"OpenRGB", "fx"}};
        WriteStatusFile(status);
        return status.listening ? 1 : 0;
    });
    ASSERT_TRUE(window.Open(QStringLiteral("MainWnd"), QStringLiteral("Q-31")));

    CtlRun run = Ctl({QStringLiteral("on")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "listening on 127.0.0.1:6742; clients: OpenRGB, fx\n");
    EXPECT_EQ(Ctl({QStringLiteral("status")}).out, "listening on 127.0.0.1:6742; clients: OpenRGB, fx\n");
    // From here on, any enabled request reports the port as taken; q31ctl must then exit with 1
    // and print the problem after its "not listening" prefix.
    busy = true;
    run = Ctl({QStringLiteral("on"), QStringLiteral("--port"), QStringLiteral("6800")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "q31ctl: not listening: port 6800 is in use by another program; choose another port\n");
    run = Ctl({QStringLiteral("off")});
    EXPECT_EQ(run.out, "off\n");
    // Four commands ran but only the three settings changes reached the window; status does not
    // send the message.
    EXPECT_EQ(told, 3);
}

}  // namespace
