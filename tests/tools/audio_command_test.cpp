// q31ctl's audio commands against the simulated chip, as a script runs them.
#include "tests/common/temp_folder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Result of one q31ctl run; exitCode stays -1 until the process result is copied in.
struct CtlRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class AudioCommand : public ::testing::Test {
protected:
    // Each run points Q31_AUDIO_SIM_STATE at a file in this fixture's temp folder, so the commands
    // in one test share the simulated chip through that file. It drops Q31_HEADSET_SINK so the
    // parent environment cannot name a sink. A run that outlasts 30 s is recorded as a failure,
    // and its exit code is still read.
    CtlRun Ctl(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("Q31_AUDIO_SIM_STATE"), QString::fromStdString(StatePath()));
        environment.remove(QStringLiteral("Q31_HEADSET_SINK"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(Q31CTL_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    std::string StatePath() const { return m_folder.Path() + "/audio-chip.json"; }
    // Reads the whole state file as text; a file that does not exist gives an empty string, which
    // the refusal test checks for.
    std::string State() const
    {
        std::ifstream file(StatePath());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    q31::test::TempFolder m_folder;
};

// Each set must be written to the state file before the next command starts, because every run is
// a separate process that sees the chip only through that file; status then reads the stored
// values back.
TEST_F(AudioCommand, SettingsReachTheChipAndStatusReadsThemBack)
{
    EXPECT_EQ(Ctl({"audio", "set", "mic-level", "37"}).exitCode, 0);
    EXPECT_NE(State().find("\"VolumeScalarControl\" : \"0.37\""), std::string::npos) << State();
    EXPECT_EQ(Ctl({"audio", "set", "eq-preset", "6"}).exitCode, 0);
    EXPECT_NE(State().find("PropertyControl 1 write EQ_Slider3 -13"), std::string::npos);
    EXPECT_EQ(Ctl({"audio", "set", "eq-band", "10:-7"}).exitCode, 0);
    EXPECT_NE(State().find("PropertyControl 1 write EQ_Slider10 -7"), std::string::npos);
    const CtlRun status = Ctl({"audio", "status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_NE(status.out.find("\"MicInValue\": 37"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("131073"), std::string::npos) << status.out;
    // The simulated chip has no sound server's equaliser unless a sink is named for it.
    EXPECT_NE(status.out.find("\"live\": false"), std::string::npos) << status.out;
}

// Four malformed commands must each exit with 2 and give one error line. After that the simulated
// chip is made to refuse one write, which must give exit code 6.
TEST_F(AudioCommand, ABadSettingOrARefusedWriteIsOneLineAndANonZeroExit)
{
    for (const QStringList& arguments : {QStringList{"audio", "set", "volume", "3"},
                                         QStringList{"audio", "set", "mic-level", "101"},
                                         QStringList{"audio", "set", "eq-band", "3"}, QStringList{"audio", "get"}}) {
        const CtlRun run = Ctl(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Nothing reached the chip: its state file was never made.
    EXPECT_TRUE(State().empty());
    // Running status is what creates the state file, so the edit below has text to change.
    Ctl({"audio", "status"});
    std::string state = State();
    // The empty failures array is 15 characters long and is replaced by one that names the mute
    // write. If the text is missing, find returns npos and std::string::replace throws
    // std::out_of_range.
    state.replace(state.find("\"failures\" : []"), 15, "\"failures\" : [\"PropertyControl 2 write MuteControl\"]");
    std::ofstream(StatePath()) << state;
    const CtlRun refused = Ctl({"audio", "set", "mic-mute", "on"});
    EXPECT_EQ(refused.exitCode, 6);
    EXPECT_NE(refused.err.find("refused"), std::string::npos) << refused.err;
}

}  // namespace
