/*
 * Runs the q31-msg tool as a separate process and checks its exit codes: 2 with a usage text for
 * bad arguments, 1 when nothing receives, and 0 on delivery. In the delivery tests a
 * BusPeerProcess listens as a window of class MainWnd titled Q-31, and each test waits for its
 * "ready" line before sending anything. The peer then reports each message on one line, which is
 * compared with the id that RegisterWindowMessage gives for the message name. The tests cover
 * broadcast, a send that prints the receiver's reply, a file sent as copy data, and number
 * parsing.
 */
#include "platform/registered_message.h"
#include "tests/common/bus_peer_process.h"
#include "tests/common/program_run.h"
#include "tests/common/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using q31::test::BusPeerProcess;

namespace {

// Runs q31-msg while keeping this process's event loop free for the peer.
q31::test::ProgramRun RunQ31Msg(const QStringList& arguments)
{
    // Allows 10 s per run. Output is trimmed so a reply compares as a bare number.
    q31::test::ProgramRun run = q31::test::RunProgram(QStringLiteral(Q31_MSG_PROGRAM), arguments, 10000);
    run.out = run.out.trimmed();
    return run;
}

}  // namespace

TEST(Q31Msg, BadArgumentsExitWithTwoAndSendNothing)
{
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"--to"}, QStringList{"Name", "notanumber"}, QStringList{"A", "1", "2", "3"},
          QStringList{"--copydata", "1", "/nonexistent"}, QStringList{"--bogus", "x"}}) {
        const q31::test::ProgramRun outcome = RunQ31Msg(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.contains("usage:"));
    }
}

TEST(Q31Msg, NoReceiverExitsWithOne)
{
    EXPECT_EQ(RunQ31Msg({"Q-31"}).exitCode, 1);
    EXPECT_EQ(RunQ31Msg({"--to", "MainWnd", "Q-31", "0", "1"}).exitCode, 1);
}

TEST(Q31Msg, BroadcastsSendsAndCopiesToARunningWindow)
{
    BusPeerProcess peer({"listen", "MainWnd", "Q-31"});
    ASSERT_EQ(peer.NextLine(), "ready");
    const UINT instance = RegisterWindowMessage("Q-31");

    EXPECT_EQ(RunQ31Msg({"Q-31", "0", "1"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), QStringLiteral("msg %1 0 1").arg(instance));

    // The lower-case name q-31 is expected to arrive with the same id as Q-31, and 0x10 to arrive
    // as 16.
    const q31::test::ProgramRun sent = RunQ31Msg({"--to", "MainWnd", "--title", "Q-31", "q-31", "0x10", "-3"});
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.out, "-2");  // the peer answers lParam + 1
    EXPECT_EQ(peer.NextLine(), QStringLiteral("msg %1 16 -3").arg(instance));

    q31::test::TempFolder folder;
    const QString path = QString::fromStdString(folder.Path()) + "/record.bin";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("device table");
    file.close();
    // The file holds the 12 bytes of "device table", so both the tool's output and the peer's copy
    // line report 12; 7 is the number given after --copydata.
    const q31::test::ProgramRun copied = RunQ31Msg({"--title", "Q-31", "--copydata", "7", path});
    EXPECT_EQ(copied.exitCode, 0);
    EXPECT_EQ(copied.out, "12");
    EXPECT_TRUE(peer.NextLine().startsWith("copy 7 0 12 "));
}

TEST(Q31Msg, NumbersAreDecimalOrHexNeverOctal)
{
    BusPeerProcess peer({"listen", "MainWnd", "Q-31"});
    ASSERT_EQ(peer.NextLine(), "ready");
    const UINT gameStart = RegisterWindowMessage("Game_Start");

    // A leading zero is read as decimal, so 010 is 10, not 8. 09, which octal would reject, is 9,
    // and the prefix may be 0x or 0X.
    EXPECT_EQ(RunQ31Msg({"Game_Start", "010", "0x1F"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), QStringLiteral("msg %1 10 31").arg(gameStart));
    EXPECT_EQ(RunQ31Msg({"Game_Start", "09", "0X0a"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), QStringLiteral("msg %1 9 10").arg(gameStart));
    // An empty hex part, a trailing x, a bad hex digit, a lone sign and a leading space each make
    // the run exit with 2.
    for (const char* bad : {"0x", "1x", "0x1g", "-", " 1"})
        EXPECT_EQ(RunQ31Msg({"Game_Start", "0", bad}).exitCode, 2) << bad;
}

TEST(Q31Msg, HelpGivesTheGameEvents)
{
    // --help exits with 0 and its output must list the game event names and an example call.
    const q31::test::ProgramRun help = RunQ31Msg({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* name : {"Game_Start", "Game_End", "Game_Kill", "Game_Death", "q31-msg Game_Start 0 3"})
        EXPECT_TRUE(help.out.contains(QLatin1String(name))) << name;
}
