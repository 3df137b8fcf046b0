// The four pattern files of the mouse's folder: unreadable ones replaced by
// their factory copies and kept, import only of patterns, export never over a
// gun's own file.
#include "mouse_extras/shoot_files.h"
#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

using namespace q31::mouse_extras;

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare equal.
QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open ends only this helper; Truncate ensures shorter content fully replaces longer.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray PatternText(const Bullet& bullet)
{
    // A document holding one bullet at index 0, serialised the same way for every caller so that
    // byte comparisons between files are meaningful.
    Json::Value document(Json::objectValue);
    StoreBullet(document, 0, bullet);
    return QByteArray::fromStdString(JsonDocumentText(document));
}

class ShootFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int gun = 0; gun < kGunCount; ++gun)
            Put(QDir(factory).filePath(ShootFileName(gun)), PatternText({false, gun + 1, false, 5, 90}));
    }

    TempFolder folder;
    QString user = QString::fromStdString(folder.Sub("user"));
    QString factory = QString::fromStdString(folder.Sub("factory"));
    // Declared after folder, user and factory so that both folder paths exist when it is built.
    ShootFiles files{user, factory};
};

TEST_F(ShootFilesTest, OpeningReplacesWhatIsNoPatternByTheFactoryFileAndKeepsIt)
{
    Put(files.PathOf(0), "{ not json");
    // A valid one-bullet pattern with its first event appended once more, seven events in all,
    // which is no whole number of bullets.
    const QByteArray sevenEvents = [] {
        Json::Value document = ParseJsonText(PatternText({}).toStdString());
        document["Events"].append(document["Events"][0]);
        return QByteArray::fromStdString(JsonDocumentText(document));
    }();
    Put(files.PathOf(1), sevenEvents);
    const QByteArray own = PatternText({true, 9, true, 9, 200});
    Put(files.PathOf(2), own);
    // Gun 3 has no file yet.

    EXPECT_TRUE(files.Open());
    // Unparsable and partial-bullet files are replaced by their factory copy and their old bytes
    // kept beside them with a ".bad" suffix.
    EXPECT_EQ(Content(files.PathOf(0)), Content(files.FactoryPathOf(0)));
    EXPECT_EQ(Content(files.PathOf(0) + QStringLiteral(".bad")), QByteArray("{ not json"));
    EXPECT_EQ(Content(files.PathOf(1)), Content(files.FactoryPathOf(1)));
    EXPECT_EQ(Content(files.PathOf(1) + QStringLiteral(".bad")), sevenEvents);
    // A file that already holds a pattern is left as it is and gets no ".bad" copy.
    EXPECT_EQ(Content(files.PathOf(2)), own);
    EXPECT_FALSE(QFile::exists(files.PathOf(2) + QStringLiteral(".bad")));
    // A gun with no file at all receives its factory copy.
    EXPECT_EQ(Content(files.PathOf(3)), Content(files.FactoryPathOf(3)));
}

TEST_F(ShootFilesTest, ResetPutsBackTheFactoryBytes)
{
    ASSERT_TRUE(files.Open());
    Json::Value document = files.Read(1);
    // Changing the bullet at index 0 makes the written file differ from the factory bytes, so the
    // reset has something to undo.
    StoreBullet(document, 0, {true, 40, true, 40, 10});
    ASSERT_TRUE(files.Write(1, document));
    EXPECT_NE(Content(files.PathOf(1)), Content(files.FactoryPathOf(1)));
    EXPECT_TRUE(files.Reset(1));
    EXPECT_EQ(Content(files.PathOf(1)), Content(files.FactoryPathOf(1)));
}

TEST_F(ShootFilesTest, ImportTakesOnlyAPatternDocument)
{
    ASSERT_TRUE(files.Open());
    const QByteArray before = Content(files.PathOf(2));
    const QString other = QDir(user).filePath(QStringLiteral("import.shoot"));
    // An array, an event list of six numbers instead of objects, and text that is no JSON are each
    // refused, and the gun's file keeps its bytes.
    for (const QByteArray& refused : {QByteArray("[]"), QByteArray("{\"Events\": [1, 2, 3, 4, 5, 6]}"),
                                      QByteArray("not json at all")}) {
        Put(other, refused);
        EXPECT_FALSE(files.Import(2, other)) << refused.constData();
        EXPECT_EQ(Content(files.PathOf(2)), before);
    }
    // A source that does not exist is refused as well.
    EXPECT_FALSE(files.Import(2, QDir(user).filePath(QStringLiteral("missing.shoot"))));
    const QByteArray pattern = PatternText({true, 1, false, 2, 3});
    Put(other, pattern);
    EXPECT_TRUE(files.Import(2, other));
    EXPECT_EQ(Content(files.PathOf(2)), pattern);
}

TEST_F(ShootFilesTest, ExportNeverOverwritesAGunsOwnFile)
{
    ASSERT_TRUE(files.Open());
    const QByteArray ownOne = Content(files.PathOf(1));
    EXPECT_FALSE(files.Export(0, files.PathOf(0)));
    EXPECT_FALSE(files.Export(0, files.PathOf(1)));
    // A path spelled with "/./" still names gun 1's file and is refused, so the comparison is made
    // on the resolved path.
    EXPECT_FALSE(files.Export(0, user + QStringLiteral("/./") + ShootFileName(1)));
    EXPECT_EQ(Content(files.PathOf(1)), ownOne);
    const QString target = QDir(user).filePath(QStringLiteral("rifle.shoot"));
    // Any other path in the same folder is accepted and receives the gun's bytes.
    EXPECT_TRUE(files.Export(0, target));
    EXPECT_EQ(Content(target), Content(files.PathOf(0)));
}

TEST_F(ShootFilesTest, TheBlockOfAFolderNamesTheGunWhoseFileIsNoPattern)
{
    ASSERT_TRUE(files.Open());
    EXPECT_FALSE(ReadShootPatterns(user).unreadable);
    // An empty object holds no Events, so gun 2's file is no pattern and is the one the folder
    // reader reports.
    Put(files.PathOf(2), "{}");
    EXPECT_EQ(ReadShootPatterns(user).unreadable, 2);
}

}  // namespace
}  // namespace q31::test
