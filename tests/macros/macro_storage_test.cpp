/*
 * Exercises MacroStorage on a fresh temporary folder: reading the macro list from its config file,
 * naming and capping new macros, renaming, deleting, saving editor rows as a versioned event
 * document, and copying macro files in and out. Each test builds its own storage, so tests share
 * nothing but the fixture's layout; all state reaches later calls through the files the storage
 * writes. The helpers turn a list position into the entry's file through its guid, so they need
 * that position to exist and its guid to resolve.
 */
#include "macros/macro_limits.h"
#include "macros/macro_storage.h"
#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"
#include "tests/macros/macro_test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace q31::macros;
using namespace q31::macros::test;

namespace {

class MacroStorageTest : public ::testing::Test {
protected:
    // The storage member is built from this path, so it works only because temp is declared, and
    // so constructed, before storage.
    QString Folder() const { return QString::fromStdString(temp.Path()); }
    QString MacroFile(int position) const
    {
        // Precondition: position is inside the list and the entry's guid resolves, since both the
        // at() and the optional are used directly; every caller has saved that entry first.
        return *storage.Files().MacroPath(storage.LoadMacroList().at(static_cast<std::size_t>(position)).guid);
    }
    void Fill(int count) const
    {
        // A fatal assertion here ends only this helper, not the calling test, which then fails on
        // its own later checks.
        for (int i = 0; i < count; ++i)
            ASSERT_FALSE(storage.AddMacro().isEmpty());
    }

    q31::test::TempFolder temp;
    // Declared after temp so that Folder() reads an already constructed temporary folder.
    MacroStorage storage{Folder()};
};

TEST_F(MacroStorageTest, MissingListIsEmpty)
{
    EXPECT_TRUE(storage.LoadMacroList().empty());
    // A config file that is not JSON reads as an empty list, just as a missing one does.
    PutFile(storage.Files().ConfigPath(), "not json");
    EXPECT_TRUE(storage.LoadMacroList().empty());
}

TEST_F(MacroStorageTest, AddTakesTheSmallestFreeNameAndStopsAtFifty)
{
    // Entries are name and guid pairs; names are compared without case, so MACRO_3 takes the slot
    // of macro_3 and the free numbers after it are 2, then 4.
    ASSERT_TRUE(storage.Files().WriteList({{"macro_1", "a"}, {"MACRO_3", "b"}}));
    EXPECT_EQ(storage.AddMacro(), "macro_2");
    EXPECT_EQ(storage.AddMacro(), "macro_4");
    // Two seeded entries and two added ones make four, so this brings the list to the cap, which
    // the next assertion shows is 50.
    Fill(kMaxMacros - 4);
    ASSERT_EQ(storage.LoadMacroList().size(), 50u);
    // An add past the cap returns an empty name and leaves the list as it was.
    EXPECT_TRUE(storage.AddMacro().isEmpty());
    EXPECT_EQ(storage.LoadMacroList().size(), 50u);
}

TEST_F(MacroStorageTest, GuidsDifferWithinOneMillisecond)
{
    // Twenty adds in a row run faster than a clock tick, yet each guid must be distinct and plain.
    Fill(20);
    QSet<QString> guids;
    for (const MacroEntry& entry : storage.LoadMacroList()) {
        EXPECT_TRUE(IsPlainGuid(entry.guid));
        guids.insert(entry.guid);
    }
    EXPECT_EQ(guids.size(), 20);
}

TEST_F(MacroStorageTest, RenameRefusesBlankAndTakenNames)
{
    Fill(2);
    // A name of only spaces and a position past the end are both refused with position -1.
    EXPECT_EQ(storage.RenameMacro(0, "  ").position, -1);
    EXPECT_EQ(storage.RenameMacro(5, "x").position, -1);
    // Renaming to the entry's own name in other case keeps the position but reports an empty name,
    // as no change is made.
    const RenameResult own = storage.RenameMacro(0, "Macro_1");
    EXPECT_EQ(own.position, 0);
    EXPECT_TRUE(own.name.isEmpty());
    // A name held by another entry, in any case, is refused with an empty name.
    EXPECT_TRUE(storage.RenameMacro(0, "MACRO_2").name.isEmpty());
    const RenameResult renamed = storage.RenameMacro(1, "Jump");
    EXPECT_EQ(renamed.position, 1);
    EXPECT_EQ(renamed.name, "Jump");
    EXPECT_EQ(storage.LoadMacroList().at(1).name, "Jump");
}

TEST_F(MacroStorageTest, DeleteRemovesTheEntryAndItsFile)
{
    Fill(3);
    std::vector<EditorRow> rows;
    // Saving even no rows creates the macro's file, so there is a file for the delete to remove.
    ASSERT_TRUE(storage.SaveMacro(1, rows));
    const QString file = MacroFile(1);
    ASSERT_TRUE(QFile::exists(file));
    // The third entry's guid is kept to show that deleting position 1 moves it up to position 1.
    const QString third = storage.LoadMacroList().at(2).guid;
    EXPECT_EQ(storage.DeleteMacro(1).position, 1);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(storage.LoadMacroList().size(), 2u);
    EXPECT_EQ(storage.LoadMacroList().at(1).guid, third);
    // After the delete only positions 0 and 1 remain, so position 2 is refused.
    EXPECT_EQ(storage.DeleteMacro(2).position, -1);
}

TEST_F(MacroStorageTest, SaveWritesDelaysAsClampedDecimalStrings)
{
    Fill(1);
    // Each row is a delay text and an event text. Only the first four rows become events: empty
    // delay reads 0, "0300" loses its leading zero, 70000 is held to 65535 and -5 is raised to 0;
    // the row with no event text and the row after it are not written.
    std::vector<EditorRow> rows = {
        {"", R"({"Action":"down","Type":10,"Button":4,"Delay":0})"},
        {"0300", R"({"Action":"up","Type":10,"Button":4})"},
        {"70000", R"({"Action":"down","Type":1,"Button":1})"},
        {"-5", R"({"Action":"up","Type":1,"Button":1})"},
        {"12", ""},
        {"13", R"({"Action":"down","Type":10,"Button":5})"},
    };
    ASSERT_TRUE(storage.SaveMacro(0, rows));
    const Json::Value document = ParseJsonFile(MacroFile(0));
    EXPECT_EQ(document["Version"].asInt(), 64);
    EXPECT_EQ(document["MacroName"].asString(), "macro_1");
    const Json::Value& events = document["Events"];
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["Delay"].asString(), "0");
    EXPECT_EQ(events[1]["Delay"].asString(), "300");
    EXPECT_EQ(events[2]["Delay"].asString(), "65535");
    EXPECT_EQ(events[3]["Delay"].asString(), "0");
    // Saving also writes the normalised delays back into the caller's rows.
    EXPECT_EQ(rows[0].delay, "0");
    EXPECT_EQ(rows[2].delay, "65535");
    // The row's event text is rewritten too, with its delay as the string "300".
    EXPECT_EQ(q31::ParseJsonText(rows[1].eventText)["Delay"].asString(), "300");
    // Loading by guid reads back the same four events that were written.
    EXPECT_EQ(storage.LoadMacro(storage.LoadMacroList()[0].guid).size(), 4u);
}

TEST_F(MacroStorageTest, EmptyMacroSavesWithVersion)
{
    Fill(1);
    std::vector<EditorRow> rows;
    // An empty macro still writes a document with the version and an empty event array.
    ASSERT_TRUE(storage.SaveMacro(0, rows));
    const Json::Value document = ParseJsonFile(MacroFile(0));
    EXPECT_EQ(document["Version"].asInt(), 64);
    EXPECT_EQ(document["Events"].size(), 0u);
}

TEST_F(MacroStorageTest, GuidsThatLeaveTheFolderAreRefused)
{
    const QString outside = QDir(Folder()).filePath("outside.mac");
    PutFile(outside, R"({"Events":[{"Action":"down","Type":10,"Button":4,"Delay":"1"}]})");
    // The sub folder exists so that "sub/../outside" would resolve on disk; its refusal therefore
    // comes from the guid check, not from a missing folder.
    ASSERT_TRUE(QDir(Folder()).mkpath("sub"));
    // Guids that climb out, pass through a sub folder, are empty or are absolute are all refused.
    ASSERT_TRUE(storage.Files().WriteList({{"a", "../outside"}, {"b", "sub/../outside"}, {"c", ""}, {"d", "/tmp/x"}}));
    for (const MacroEntry& entry : storage.LoadMacroList()) {
        EXPECT_FALSE(IsPlainGuid(entry.guid)) << entry.guid.toStdString();
        EXPECT_FALSE(storage.Files().MacroPath(entry.guid));
        EXPECT_EQ(storage.LoadMacro(entry.guid).size(), 0u);
    }
    std::vector<EditorRow> rows;
    EXPECT_FALSE(storage.SaveMacro(0, rows));
    EXPECT_FALSE(storage.ExportMacro(0, QDir(Folder()).filePath("export.mac")));
    // Deleting such an entry still removes it from the list at position 0, but the file the guid
    // points at stays.
    EXPECT_EQ(storage.DeleteMacro(0).position, 0);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(IsPlainGuid("2024_03_05_14_07_09_042"));
}

TEST_F(MacroStorageTest, ExportAndImportCopyBytesAndReplaceTargets)
{
    Fill(1);
    std::vector<EditorRow> rows = {{"5", R"({"Action":"down","Type":10,"Button":4})"}};
    ASSERT_TRUE(storage.SaveMacro(0, rows));
    const QString target = QDir(Folder()).filePath("exported.mac");
    // The target is filled first with longer content, so equal bytes afterwards show that export
    // replaces the whole file.
    PutFile(target, "old content that is longer than nothing");
    ASSERT_TRUE(storage.ExportMacro(0, target));
    EXPECT_EQ(FileBytes(target), FileBytes(MacroFile(0)));

    // The imported file names another macro and guid; it is copied byte for byte all the same and
    // the entry gets the next free name.
    const QByteArray source = R"({"MacroName":"elsewhere","Guid":"x","Events":[]})";
    const QString sourcePath = QDir(Folder()).filePath("source.mac");
    PutFile(sourcePath, source);
    EXPECT_EQ(storage.ImportMacro(sourcePath).name, "macro_2");
    EXPECT_EQ(FileBytes(MacroFile(1)), source);
    // A missing source yields an empty name and adds no entry, leaving two.
    EXPECT_TRUE(storage.ImportMacro(QDir(Folder()).filePath("missing.mac")).name.isEmpty());
    EXPECT_EQ(storage.LoadMacroList().size(), 2u);
}

TEST_F(MacroStorageTest, ImportIntoAFullListCopiesNothing)
{
    // Every entry is saved so that each has a file whose bytes can be compared after the refused
    // import.
    Fill(kMaxMacros);
    std::vector<QByteArray> before;
    for (int i = 0; i < kMaxMacros; ++i) {
        std::vector<EditorRow> rows;
        ASSERT_TRUE(storage.SaveMacro(i, rows));
        before.push_back(FileBytes(MacroFile(i)));
    }
    const QString sourcePath = QDir(Folder()).filePath("source.mac");
    PutFile(sourcePath, "imported");
    EXPECT_TRUE(storage.ImportMacro(sourcePath).name.isEmpty());
    ASSERT_EQ(storage.LoadMacroList().size(), static_cast<std::size_t>(kMaxMacros));
    for (int i = 0; i < kMaxMacros; ++i)
        EXPECT_EQ(FileBytes(MacroFile(i)), before[static_cast<std::size_t>(i)]) << i;
}

}  // namespace
