/*
 * Checks how deleting a macro renumbers key bindings, first on in-memory key lists and then
 * through MacroStorage on profile files in a temporary device folder. The pure functions are tried
 * on KeyListEntry vectors built by Key. The fixture writes a profile list, three profiles and a
 * three-macro folder. DeleteMacro is then expected either to rewrite every listed profile, shrink
 * the macro list and remove the deleted macro's file together, or to change nothing at all. The
 * last test covers two list entries that share one Guid.
 */
#include "macros/macro_rebinding.h"
#include "macros/macro_storage.h"
#include "profiles/json_file.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_folder.h"
#include "tests/macros/macro_test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace q31::macros;
using namespace q31::macros::test;

namespace {

// The default every test key carries; a key whose macro goes away is expected to end up with
// exactly this code.
constexpr FunctionCode kDefaultCode{0x20, 0, 0x04};

// Builds a key whose default is kDefaultCode, so each test only has to state the current binding.
KeyListEntry Key(std::uint16_t index, FunctionCode current)
{
    return {index, current, kDefaultCode};
}

TEST(MacroRebinding, DeletedMacroRevertsAndLaterOnesMoveDown)
{
    // Keys 0 to 2 are bound to macros 0, 1 and 2 through the middle field, under types 0x70 and
    // 0x71; key 3 has type 0x20, which the expectations show is left alone even though its middle
    // field is 1.
    std::vector<KeyListEntry> keys = {Key(0, {0x70, 0, 1}), Key(1, {0x70, 1, 2}), Key(2, {0x71, 2, 5}),
                                      Key(3, {0x20, 1, 0})};
    EXPECT_TRUE(AnyKeyBoundTo(keys, 1));
    // No key of type 0x70 or 0x71 names macro 3, and key 3's 0x20 binding does not count.
    EXPECT_FALSE(AnyKeyBoundTo(keys, 3));
    EXPECT_TRUE(RebindAfterDelete(keys, 1));
    EXPECT_EQ(keys[0].current, (FunctionCode{0x70, 0, 1}));
    // Deleting macro 1 reverts the key bound to it to its default, moves the key on macro 2 down
    // to 1 with its third field kept, and leaves macro 0 and the 0x20 key as they were.
    EXPECT_EQ(keys[1].current, kDefaultCode);
    EXPECT_EQ(keys[2].current, (FunctionCode{0x71, 1, 5}));
    EXPECT_EQ(keys[3].current, (FunctionCode{0x20, 1, 0}));
    // After the first call nothing is bound at or above 4, so this call reports no change.
    EXPECT_FALSE(RebindAfterDelete(keys, 4));
}

TEST(MacroRebinding, KeysOfMacrosTheListLacksGetTheirDefault)
{
    std::vector<KeyListEntry> keys = {Key(0, {0x70, 1, 0}), Key(1, {0x71, 2, 3}), Key(2, {0x70, 7, 0}),
                                      Key(3, {0x20, 9, 0})};
    // With a list of two macros only indices 0 and 1 are valid, so the keys on 2 and 7 revert
    // while the 0x20 key keeps its 9.
    EXPECT_TRUE(DropDanglingMacroBindings(keys, 2));
    EXPECT_EQ(keys[0].current, (FunctionCode{0x70, 1, 0}));
    EXPECT_EQ(keys[1].current, kDefaultCode);
    EXPECT_EQ(keys[2].current, kDefaultCode);
    EXPECT_EQ(keys[3].current, (FunctionCode{0x20, 9, 0}));
    // A second pass finds nothing left to drop and returns false.
    EXPECT_FALSE(DropDanglingMacroBindings(keys, 2));
}

// Builds a profile whose first device's KeyList has one entry per packed assignment, each with the
// packed default; ProfileName is set so a test can check that other fields survive a rewrite.
Json::Value ProfileDocument(const std::vector<int>& assignments)
{
    Json::Value document(Json::objectValue);
    document["ProfileName"] = "p";
    Json::Value& list = document["Device"][0]["KeyList"];
    for (const int assignment : assignments) {
        Json::Value entry(Json::objectValue);
        entry["Assignment"] = assignment;
        entry["DefaultAssignment"] = PackFunctionCode(kDefaultCode);
        list.append(entry);
    }
    return document;
}

int AssignmentOf(const QString& path, Json::ArrayIndex key)
{
    // Parses the file anew on each call, so it sees what is on disk after DeleteMacro.
    return ParseJsonFile(path)["Device"][0]["KeyList"][key]["Assignment"].asInt();
}

// A device folder of three macros and three profiles.
class MacroDeletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile list names three profiles whose UUIDs match the .Json files written below,
        // and ProfileDocumentsOf is expected to find all three.
        Json::Value list(Json::objectValue);
        for (const char* id : {"first", "second", "third"}) {
            Json::Value entry(Json::objectValue);
            entry["profilename"] = id;
            entry["profileUUID"] = id;
            list["profilelist"].append(entry);
        }
        list["profileselect"] = 0;
        ASSERT_TRUE(WriteJsonFile(Path("ProfileList.ini"), list));
        // The expectations read the middle byte of each packed assignment as the macro index:
        // first binds macros 1 and 2, second binds macro 2 plus a 0x20 key, and third binds only
        // macro 0.
        ASSERT_TRUE(WriteJsonFile(Path("first.Json"), ProfileDocument({0x700100, 0x700200})));
        ASSERT_TRUE(WriteJsonFile(Path("second.Json"), ProfileDocument({0x710203, 0x200104})));
        ASSERT_TRUE(WriteJsonFile(Path("third.Json"), ProfileDocument({0x700000})));
        Json::Value events(Json::arrayValue);
        // Writes macros g0, g1 and g2 with empty events; the tests then expect macro.config and
        // g1.mac to be present.
        WriteFolder(folder.path(), {{"g0", events}, {"g1", events}, {"g2", events}});
    }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QByteArray Bytes(const char* name) const { return FileBytes(Path(name)); }

    // Declared before folder and storage because members initialize in declaration order: folder
    // takes the temp path and storage takes the folder path.
    const q31::test::TempFolder temp;
    const QDir folder{QString::fromStdString(temp.Path())};
    const MacroStorage storage{folder.path()};
};

TEST_F(MacroDeletionTest, EveryProfileOfTheDeviceFollows)
{
    const QStringList documents = ProfileDocumentsOf(folder.path());
    ASSERT_EQ(documents.size(), 3);
    const MacroDeletion deletion = storage.DeleteMacro(1, documents);
    EXPECT_EQ(deletion.position, 1);
    EXPECT_TRUE(deletion.failedFile.isEmpty());
    // Only the profiles that changed are listed; third binds macro 0 alone and stays as it was.
    EXPECT_EQ(deletion.rebound, (QStringList{Path("first.Json"), Path("second.Json")}));

    EXPECT_EQ(AssignmentOf(Path("first.Json"), 0), PackFunctionCode(kDefaultCode));
    EXPECT_EQ(AssignmentOf(Path("first.Json"), 1), 0x700100);
    // Macro 2 in second moves down to 1, so 0x710203 becomes 0x710103, and the 0x200104 key is
    // untouched.
    EXPECT_EQ(AssignmentOf(Path("second.Json"), 0), 0x710103);
    EXPECT_EQ(AssignmentOf(Path("second.Json"), 1), 0x200104);
    EXPECT_EQ(AssignmentOf(Path("third.Json"), 0), 0x700000);
    EXPECT_EQ(ParseJsonFile(Path("second.Json"))["ProfileName"].asString(), "p");
    EXPECT_EQ(MacroFolder(folder.path()).ReadList().size(), 2u);
    EXPECT_FALSE(QFile::exists(Path("g1.mac")));
}

// Nothing is half done: a profile that cannot be read, or one that cannot be
// stored after another was, leaves every profile, the list and the macro file as they were.
TEST_F(MacroDeletionTest, AProfileThatCannotBeReadOrStoredChangesNothing)
{
    const QByteArray list = Bytes("macro.config");
    const QByteArray first = Bytes("first.Json");
    const QByteArray second = Bytes("second.Json");
    // A directory carrying a profile's name cannot be read as a file, so the deletion fails on it.
    ASSERT_TRUE(folder.mkdir("unreadable.Json"));
    MacroDeletion deletion = storage.DeleteMacro(1, {Path("first.Json"), Path("unreadable.Json")});
    EXPECT_EQ(deletion.position, -1);
    EXPECT_EQ(deletion.failedFile, Path("unreadable.Json"));

    // The second profile grows past what the disk takes; the first, stored before it, is put back.
    Json::Value large = ProfileDocument({0x700100});
    // Two hundred more copies of the entry make second far larger than first, so a limit just
    // above first's size lets first be written but not second.
    for (int i = 0; i < 200; ++i)
        large["Device"][0]["KeyList"].append(large["Device"][0]["KeyList"][0]);
    ASSERT_TRUE(WriteJsonFile(Path("second.Json"), large));
    const QByteArray largeBytes = Bytes("second.Json");
    {
        // Scoped so the limit ends before the files are read back below.
        const q31::test::FileSizeLimit disk(std::size_t(first.size()) + 64);
        deletion = storage.DeleteMacro(1, {Path("first.Json"), Path("second.Json")});
    }
    EXPECT_EQ(deletion.position, -1);
    EXPECT_EQ(deletion.failedFile, Path("second.Json"));
    EXPECT_EQ(Bytes("first.Json"), first);
    EXPECT_EQ(Bytes("second.Json"), largeBytes);
    // The failed deletion also leaves the macro list and the deleted macro's file unchanged.
    EXPECT_EQ(Bytes("macro.config"), list);
    EXPECT_TRUE(QFile::exists(Path("g1.mac")));
}

// Two entries on one Guid: each is a macro of its own, and deleting one never takes the other's file.
TEST_F(MacroDeletionTest, EntriesSharingAGuidAreRepairedAndOnlyTheWindowOrAChangeWritesTheRepair)
{
    Json::Value config = ParseJsonFile(Path("macro.config"));
    // Points the third entry at the first entry's Guid; g0.mac then gets one event, so the sharing
    // can be seen.
    config["MacroInfo"][2]["Guid"] = "g0";
    ASSERT_TRUE(WriteJsonFile(Path("macro.config"), config));
    PutFile(Path("g0.mac"), R"({"Events":[{"Action":"down","Type":10,"Button":4,"Delay":"5"}]})");
    const QByteArray onDisk = Bytes("macro.config");

    const MacroFolder files(folder.path());
    // ReadList gives the third entry a Guid of its own and records in copyOf that its events still
    // come from g0.
    const std::vector<MacroEntry> repaired = files.ReadList();
    ASSERT_EQ(repaired.size(), 3u);
    EXPECT_EQ(repaired[0].guid, "g0");
    EXPECT_NE(repaired[2].guid, "g0");
    EXPECT_EQ(repaired[2].copyOf, "g0");
    // Read only: the events are those of the file shared, and nothing is written.
    EXPECT_EQ(files.ReadEvents(repaired[2]).size(), 1u);
    EXPECT_EQ(Bytes("macro.config"), onDisk);

    // Deleting the first keeps the events of the second, which gets its own copy first.
    const MacroDeletion deletion = storage.DeleteMacro(0);
    ASSERT_EQ(deletion.position, 0);
    const std::vector<MacroEntry> left = files.ReadList();
    ASSERT_EQ(left.size(), 2u);
    // After the deletion the survivor's copyOf is cleared and its Guid is new, g0.mac is gone, and
    // its one event lives on under the new Guid.
    EXPECT_TRUE(left[1].copyOf.isEmpty());
    EXPECT_NE(left[1].guid, "g0");
    EXPECT_FALSE(QFile::exists(Path("g0.mac")));
    EXPECT_EQ(files.ReadEvents(left[1].guid).size(), 1u);
}

}  // namespace
