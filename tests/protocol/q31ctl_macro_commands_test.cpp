// q31ctl's key-code and macro-folder commands, as scripts call them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/named_mutex.h"
#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/macro_commands.h"

namespace q31::ctl {
namespace {

// Same shape as the effects test: status stays -1 when RunMacroCommand did not take the arguments.
struct MacroRun {
    int status = -1;
    std::string out;
    std::string err;
    std::string usageError;
};

// Runs the macro commands against string streams; a command word they do not handle yields a
// default MacroRun.
MacroRun RunMacro(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const auto result = RunMacroCommand(arguments, {out, err});
    if (!result)
        return {};
    return {result->exitStatus, out.str(), err.str(), result->usageError};
}

// For runs expected to succeed: it checks the exit status and hands back standard output only.
std::string Out(const std::vector<std::string>& arguments)
{
    const MacroRun run = RunMacro(arguments);
    EXPECT_EQ(run.status, kExitSuccess) << run.usageError << run.err;
    return run.out;
}

TEST(Q31ctlMacroCommandsTest, NamesCodes)
{
    // With first byte 0x20 the second byte is a modifier mask, 1 for LCtrl, 2 for LShift and 4 for
    // LAlt, as 0x03 and 0x05 show, and the third is a key, 0x04 naming A; a zero key drops out of
    // the name.
    EXPECT_EQ(Out({"name", "0x20", "0x03", "0x04"}), "keyboard_key_LCtrl+keyboard_key_LShift+keyboard_key_A\n");
    EXPECT_EQ(Out({"name", "0x20", "0x05", "0"}), "keyboard_key_LCtrl+keyboard_key_LAlt\n");
    EXPECT_EQ(Out({"name", "0x20", "0x01", "0x04"}), "keyboard_key_LCtrl+keyboard_key_A\n");
    // With neither modifier nor key the name is close_text.
    EXPECT_EQ(Out({"name", "0x20", "0", "0"}), "close_text\n");
    // 0x70 names macro n from its second byte only while n is below the --macros count, so macro 2
    // of 2 reads as unchanged.
    EXPECT_EQ(Out({"name", "0x70", "1", "0", "--macros", "2"}), "macro:1\n");
    EXPECT_EQ(Out({"name", "0x70", "2", "0", "--macros", "2"}), "unchanged\n");
    // For 0x72 on the mouse page, index 5 with no --guns is unchanged, while index 1 with two guns
    // names gun_2_txt.
    EXPECT_EQ(Out({"name", "0x72", "5", "0", "--page", "mouse"}), "unchanged\n");
    EXPECT_EQ(Out({"name", "0x72", "1", "0", "--page", "mouse", "--guns", "2"}), "gun_2_txt\n");
    // Without the mouse page, and for an unknown first byte such as 0x99, the tool prints one
    // fixed label.
    EXPECT_EQ(Out({"name", "0x72", "1", "0"}), "关闭\n");
    EXPECT_EQ(Out({"name", "0x99", "0", "0"}), "关闭\n");
}

TEST(Q31ctlMacroCommandsTest, PacksUnpacksAndFindsScanCodes)
{
    // pack places its three bytes high to low: 0x30 << 16 plus 0xcd << 8 is 3145728 + 52480 =
    // 3198208.
    EXPECT_EQ(Out({"pack", "0x30", "0xcd", "0"}), "3198208\n");
    EXPECT_EQ(Out({"pack", "0xd0", "0xa2", "5"}), "13672965\n");
    // unpack prints the low three bytes as hex and drops anything above them, as 0xff30cd00 shows.
    EXPECT_EQ(Out({"unpack", "13672965"}), "d0 a2 05\n");
    EXPECT_EQ(Out({"unpack", "0xff30cd00"}), "30 cd 00\n");
    // scankey maps a scan code and a flag of 0 or 1 to a key name and its three packed bytes; a
    // code with no key prints none.
    EXPECT_EQ(Out({"scankey", "0x36", "1"}), "keyboard_key_RShift\t20 20 00\n");
    EXPECT_EQ(Out({"scankey", "0x1c", "1"}), "keyboard_key_Num Enter\t20 00 58\n");
    EXPECT_EQ(Out({"scankey", "0x36", "0"}), "none\n");
}

TEST(Q31ctlMacroCommandsTest, RefusesBadArguments)
{
    // Words outside these commands, help included, give no result so other commands may take them.
    EXPECT_FALSE(RunMacroCommand({"info"}, {std::cout, std::cerr}));
    EXPECT_FALSE(RunMacroCommand({"--help"}, {std::cout, std::cerr}));
    // Each is a usage error with no output: too few codes, a byte above 0xff, an unknown page,
    // --page on pack, unpack without a value, a scankey flag of 2, macro-block without --macros,
    // macro subcommands lacking or misnaming their arguments, and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"name", "0x20", "1"},          {"name", "0x100", "0", "0"},     {"name", "1", "2", "3", "--page", "pad"},
        {"pack", "1", "2", "3", "--page", "mouse"}, {"unpack"},          {"scankey", "0x36", "2"},
        {"macro-block", "--keys", "x"}, {"macro", "add"},               {"macro", "frobnicate", "/tmp"},
        {"name", "1", "2", "3", "--trace"},
    };
    for (const auto& arguments : bad) {
        const MacroRun run = RunMacro(arguments);
        EXPECT_EQ(run.status, kExitUsage) << arguments[0];
        EXPECT_FALSE(run.usageError.empty()) << arguments[0];
        EXPECT_TRUE(run.out.empty()) << arguments[0];
    }
}

class Q31ctlMacroFolderTest : public ::testing::Test {
protected:
    std::string Folder() const { return temp.Path(); }
    std::string PathOf(const char* name) const { return QDir(QString::fromStdString(temp.Path())).filePath(name).toStdString(); }

    // The macro file's name is the entry's Guid from macro.config plus .mac, so macro add must
    // have created the entry first; every event is the same key-down.
    void WriteMacro(int position, int events) const
    {
        const Json::Value config = ParseJsonFile(QString::fromStdString(PathOf("macro.config")));
        const std::string guid = config["MacroInfo"][position]["Guid"].asString();
        Json::Value document(Json::objectValue);
        for (int i = 0; i < events; ++i) {
            Json::Value event(Json::objectValue);
            event["Action"] = "down";
            event["Type"] = 10;
            event["Button"] = 4;
            event["Delay"] = "300";
            document["Events"].append(event);
        }
        ASSERT_TRUE(WriteJsonFile(QString::fromStdString(PathOf((guid + ".mac").c_str())), document));
    }

    // Every key defaults to 0x200004, the value delete resets keys to when their macro goes.
    void WriteProfile(const char* name, const std::vector<int>& assignments) const
    {
        Json::Value document(Json::objectValue);
        for (const int assignment : assignments) {
            Json::Value entry(Json::objectValue);
            entry["Assignment"] = assignment;
            entry["DefaultAssignment"] = 0x200004;
            document["Device"][0]["KeyList"].append(entry);
        }
        ASSERT_TRUE(WriteJsonFile(QString::fromStdString(PathOf(name)), document));
    }

    // Reads one key's Assignment back from a profile file in the temporary folder.
    int Assignment(const char* profile, Json::ArrayIndex key) const
    {
        return ParseJsonFile(QString::fromStdString(PathOf(profile)))["Device"][0]["KeyList"][key]["Assignment"].asInt();
    }

    test::TempFolder temp;
};

TEST_F(Q31ctlMacroFolderTest, PrintsTheUsedListAndTheBlock)
{
    // macro add prints each new default name, numbered from macro_1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Out({"macro", "add", Folder()}), "macro_" + std::to_string(i + 1) + "\n");
    WriteMacro(4, 3);
    WriteMacro(1, 5);
    // Keys 3 and 9 point at macro 4, key 5 at macro 1 through the 0x71 form, key 7 at macro 2; the
    // rest keep their default.
    std::vector<int> keys(10, 0x200004);
    keys[3] = 0x700400;
    keys[9] = 0x700401;
    keys[5] = 0x710103;
    keys[7] = 0x700200;
    WriteProfile("profile.Json", keys);

    // --absent 7 leaves key 7 out, so only macros 4 and 1 count, listed in key order with key 9's
    // repeat dropped.
    const std::string out =
        Out({"macro-block", "--macros", Folder(), "--keys", PathOf("profile.Json"), "--absent", "7"});
    const std::string hex = "aa 55 3c 00 02 00 00 00 00 00 00 00 00 00 00 00 14 00 24 00 03 00 00 00";
    EXPECT_EQ(out.substr(0, out.find('\n')), "used: 4,1");
    EXPECT_EQ(out.substr(out.find('\n') + 1, hex.size()), hex);
    // The block prints as hex bytes three characters apiece; 16 bytes plus 6 for each of the two
    // macros plus 4 for each of their 3 + 5 events makes 60.
    EXPECT_EQ(out.size(), std::string("used: 4,1\n").size() + 60 * 3);

    // Key 7 counts now: (16 + 18 + 32 - 0) / 4 + 1 with no macro memory.
    EXPECT_EQ(Out({"macro-block", "--macros", Folder(), "--keys", PathOf("profile.Json"), "--blocks", "0"}),
              "used: 4,1,2\ntoo-large 17\n");
    // A keys file that does not exist is a failure rather than a usage error.
    EXPECT_EQ(RunMacro({"macro-block", "--macros", Folder(), "--keys", PathOf("missing.Json")}).status, kExitFailure);
}

TEST_F(Q31ctlMacroFolderTest, EditsTheListAndRebindsEveryNamedProfile)
{
    for (int i = 0; i < 3; ++i)
        Out({"macro", "add", Folder()});
    // rename prints the new name; names clash regardless of case, so JUMP is taken once Jump
    // exists.
    EXPECT_EQ(Out({"macro", "rename", Folder(), "0", "Jump"}), "Jump\n");
    const MacroRun taken = RunMacro({"macro", "rename", Folder(), "1", "JUMP"});
    EXPECT_EQ(taken.status, kExitFailure);
    EXPECT_NE(taken.err.find("taken"), std::string::npos);

    WriteMacro(2, 1);
    // Exporting the third macro and importing it back adds a fourth entry named macro_1, the
    // lowest default name not in use.
    ASSERT_EQ(RunMacro({"macro", "export", Folder(), "2", PathOf("out.mac")}).status, kExitSuccess);
    EXPECT_EQ(Out({"macro", "import", Folder(), PathOf("out.mac")}), "macro_1\n");

    WriteProfile("a.Json", {0x700100, 0x700200});
    WriteProfile("b.Json", {0x710303});
    // Deleting entry 1 resets keys bound to it to their DefaultAssignment and moves later indices
    // down one in both the 0x70 and 0x71 forms, printing one line per profile it rewrites.
    EXPECT_EQ(Out({"macro", "delete", Folder(), "1", "--profiles", PathOf("a.Json") + "," + PathOf("b.Json")}),
              "rebound " + PathOf("a.Json") + "\nrebound " + PathOf("b.Json") + "\n");
    EXPECT_EQ(Assignment("a.Json", 0), 0x200004);
    EXPECT_EQ(Assignment("a.Json", 1), 0x700100);
    EXPECT_EQ(Assignment("b.Json", 0), 0x710203);
    const Json::Value config = ParseJsonFile(QString::fromStdString(PathOf("macro.config")));
    // Of four entries, Jump, macro_3 and the imported macro_1 remain, in that order.
    ASSERT_EQ(config["MacroInfo"].size(), 3u);
    EXPECT_EQ(config["MacroInfo"][0]["MacroName"].asString(), "Jump");
    EXPECT_EQ(config["MacroInfo"][1]["MacroName"].asString(), "macro_3");
}

// An inspection command only reads: a keys file that is no profile is refused and left where it is.
TEST_F(Q31ctlMacroFolderTest, MacroBlockNeverMovesOrRewritesAFile)
{
    Out({"macro", "add", Folder()});
    // A plain text file passed as --keys must be refused without being changed or moved aside to a
    // .bad name.
    QFile notes(QString::fromStdString(PathOf("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("shopping: milk");
    notes.close();
    const MacroRun run = RunMacro({"macro-block", "--macros", Folder(), "--keys", PathOf("notes.txt")});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("shopping: milk"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("notes.txt.bad"))));

    // A profile without a device section is not completed from anything either.
    WriteJsonFile(QString::fromStdString(PathOf("empty.Json")), Json::Value(Json::objectValue));
    // The file's bytes before the run, to show an empty profile is not filled in on disk.
    const QByteArray before = [&] {
        QFile file(QString::fromStdString(PathOf("empty.Json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_EQ(RunMacro({"macro-block", "--macros", Folder(), "--keys", PathOf("empty.Json")}).status, kExitFailure);
    QFile empty(QString::fromStdString(PathOf("empty.Json")));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), before);
}

// Without --profiles every profile of the device folder follows; while Q-31 runs,
// or when one profile cannot be read, nothing changes at all.
TEST_F(Q31ctlMacroFolderTest, DeleteRebindsEveryProfileOfTheFolderOrNothing)
{
    for (int i = 0; i < 3; ++i)
        Out({"macro", "add", Folder()});
    // ProfileList.ini lists profiles a and b; each profileUUID names a file of that name plus
    // .Json in the same folder.
    Json::Value list(Json::objectValue);
    for (const char* id : {"a", "b"}) {
        Json::Value entry(Json::objectValue);
        entry["profilename"] = id;
        entry["profileUUID"] = id;
        list["profilelist"].append(entry);
    }
    ASSERT_TRUE(WriteJsonFile(QString::fromStdString(PathOf("ProfileList.ini")), list));
    WriteProfile("a.Json", {0x700100, 0x700200});
    WriteProfile("b.Json", {0x710203});
    const Json::Value config = ParseJsonFile(QString::fromStdString(PathOf("macro.config")));

    {
        // Holding the Q-31 named mutex makes the tool see the program as running, so delete
        // refuses and a.Json keeps its binding.
        const CNamedMutex running(QStringLiteral("Q-31"));
        ASSERT_TRUE(running.IsOwned());
        const MacroRun refused = RunMacro({"macro", "delete", Folder(), "1"});
        EXPECT_EQ(refused.status, kExitFailure);
        EXPECT_NE(refused.err.find("Q-31 is running"), std::string::npos);
    }
    EXPECT_EQ(Assignment("a.Json", 1), 0x700200);

    // A listed profile that cannot be read: no profile, list or macro file changes.
    list["profilelist"].append(list["profilelist"][0]);
    list["profilelist"][2]["profileUUID"] = "folder";
    ASSERT_TRUE(WriteJsonFile(QString::fromStdString(PathOf("ProfileList.ini")), list));
    ASSERT_TRUE(QDir(QString::fromStdString(Folder())).mkdir("folder.Json"));
    const MacroRun failed = RunMacro({"macro", "delete", Folder(), "1"});
    EXPECT_EQ(failed.status, kExitFailure);
    EXPECT_NE(failed.err.find("folder.Json"), std::string::npos);
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1);
    EXPECT_EQ(Assignment("a.Json", 1), 0x700200);
    // macro.config is compared whole, showing no entry was removed.
    EXPECT_EQ(ParseJsonFile(QString::fromStdString(PathOf("macro.config"))), config);

    // With the directory gone every listed profile reads, and delete rewrites both in list order.
    QDir(QString::fromStdString(PathOf("folder.Json"))).removeRecursively();
    EXPECT_EQ(Out({"macro", "delete", Folder(), "1"}),
              "rebound " + PathOf("a.Json") + "\nrebound " + PathOf("b.Json") + "\n");
    EXPECT_EQ(Assignment("a.Json", 0), 0x200004);
    EXPECT_EQ(Assignment("a.Json", 1), 0x700100);
    // The 0x71 binding to macro 2 drops by 0x100, from index 2 to 1.
    EXPECT_EQ(Assignment("b.Json", 0), 0x710203 - 0x100);
    EXPECT_EQ(ParseJsonFile(QString::fromStdString(PathOf("macro.config")))["MacroInfo"].size(), 2u);
}

// Two entries on one Guid: inspecting reads both as their own macros and writes
// nothing; the first change of the folder writes the repair.
TEST_F(Q31ctlMacroFolderTest, SharedGuidsAreRepairedInMemoryAndWrittenOnlyByAChange)
{
    for (int i = 0; i < 2; ++i)
        Out({"macro", "add", Folder()});
    WriteMacro(0, 2);
    // Entry 1 now points at entry 0's Guid, so both share one .mac file holding two events.
    Json::Value config = ParseJsonFile(QString::fromStdString(PathOf("macro.config")));
    const std::string shared = config["MacroInfo"][0]["Guid"].asString();
    config["MacroInfo"][1]["Guid"] = shared;
    ASSERT_TRUE(WriteJsonFile(QString::fromStdString(PathOf("macro.config")), config));
    WriteProfile("keys.Json", {0x700000, 0x700100});

    // Inspection lists both entries as used and counts the shared events once for each slot.
    const std::string out = Out({"macro-block", "--macros", Folder(), "--keys", PathOf("keys.Json")});
    EXPECT_EQ(out.substr(0, out.find('\n')), "used: 0,1");
    // Both slots hold the two events of the shared file: 16 + 2 * 6 + 2 * 2 * 4.
    EXPECT_EQ(out.size(), std::string("used: 0,1\n").size() + 44 * 3);
    // The config on disk is left as written despite the shared Guid.
    EXPECT_EQ(ParseJsonFile(QString::fromStdString(PathOf("macro.config"))), config);

    // Any change of the folder, here an add, writes the repair: entry 1 gets its own Guid and a
    // copy of the two events.
    Out({"macro", "add", Folder()});
    const Json::Value repaired = ParseJsonFile(QString::fromStdString(PathOf("macro.config")));
    ASSERT_EQ(repaired["MacroInfo"].size(), 3u);
    const std::string own = repaired["MacroInfo"][1]["Guid"].asString();
    EXPECT_NE(own, shared);
    EXPECT_EQ(ParseJsonFile(QString::fromStdString(PathOf((own + ".mac").c_str())))["Events"].size(), 2u);
    EXPECT_EQ(Out({"macro", "delete", Folder(), "1", "--profiles", PathOf("keys.Json")}), "rebound " + PathOf("keys.Json") + "\n");
    // The shared file stays after entry 1 is deleted, since entry 0 still uses it.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PathOf((shared + ".mac").c_str()))));
}

TEST(Q31ctlMacroBinaryTest, RunsWithoutADisplay)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes the variables that could point Qt at a display, so a zero exit shows the binary
    // needs none.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(Q31CTL_BINARY), {"name", "0x20", "0x05", "0"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "keyboard_key_LCtrl+keyboard_key_LAlt\n");
}

}  // namespace
}  // namespace q31::ctl
