// The music style set: its file, the rules for odd values, and the colour
// record the recorder takes.
#include "lighting/music_styles.h"
#include "platform/folders.h"
#include "profiles/json_file.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace q31::lighting;

namespace {

// Each test starts and ends without a user style file, so the first LoadMusicStyles always takes
// the copy-from-shipped path.
class MusicStylesTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(MusicStyleFilePath()); }
    void TearDown() override { QFile::remove(MusicStyleFilePath()); }
};

// Reads the first three little-endian 32-bit integers of a record, at byte offsets 0, 4 and 8.
std::array<int, 3> ColourOf(const QByteArray& record)
{
    return {qFromLittleEndian<qint32>(record.constData()), qFromLittleEndian<qint32>(record.constData() + 4),
            qFromLittleEndian<qint32>(record.constData() + 8)};
}

}  // namespace

TEST_F(MusicStylesTest, TheFirstLoadCopiesTheShippedFileAndSavingKeepsTheRest)
{
    const MusicStyleSet shipped = LoadMusicStyles();
    // After the first load, the user file matches the shipped default in JSON content.
    EXPECT_EQ(ParseJsonFile(MusicStyleFilePath()), ParseJsonFile(DefaultMusicStyleFilePath()));
    for (int style = 0; style < kMusicStyleCount; ++style)
        EXPECT_EQ(shipped.names[std::size_t(style)], DefaultStyleName(style));

    // Keys the style set does not own are added here, inside and outside the Device object, to
    // show that saving merges into the existing document rather than replacing it.
    Json::Value document = ParseJsonFile(MusicStyleFilePath());
    document["Device"]["SomethingElse"] = 7;
    document["Other"] = "kept";
    ASSERT_TRUE(WriteJsonFile(MusicStyleFilePath(), document));
    MusicStyleSet changed = shipped;
    changed.selected = 3;
    changed.names[1] = QStringLiteral("Bass");
    changed.levels[11] = 4;
    ASSERT_TRUE(SaveMusicStyles(changed));
    const Json::Value saved = ParseJsonFile(MusicStyleFilePath());
    EXPECT_EQ(saved["Other"].asString(), "kept");
    EXPECT_EQ(saved["Device"]["SomethingElse"].asInt(), 7);
    // Name keys count from 1, so names[1] is stored as nStyleName2. Level keys count from 0:
    // levels[11] is style 3, channel 2 (3 * 3 + 2), stored as nStyleB3.
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["nStyleName2"].asString(), "Bass");
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["nStyleB3"].asInt(), 4);
    const MusicStyleSet again = LoadMusicStyles();
    EXPECT_EQ(again.selected, 3);
    EXPECT_EQ(again.names[1], QStringLiteral("Bass"));
    // Level(style, channel) reads levels[style * 3 + channel], here levels[11].
    EXPECT_EQ(again.Level(3, 2), 4);

    // A reset puts the shipped file back.
    EXPECT_EQ(ResetMusicStyles().names[1], DefaultStyleName(1));
    EXPECT_EQ(ParseJsonFile(MusicStyleFilePath()), ParseJsonFile(DefaultMusicStyleFilePath()));
}

TEST_F(MusicStylesTest, OddValuesReadAsTheNearestSenseAndAMissingSectionAsNothing)
{
    Json::Value device;
    Json::Value& section = device["AudioLightInfo"];
    section["nAudioStyle"] = 7;
    section["nStyleR0"] = 12;
    section["nStyleG0"] = -3;
    // A number given as a string is not converted. Like the negative green, it reads as 0, while
    // the red of 12 is capped at 9.
    section["nStyleB0"] = "5";
    section["nStyleName1"] = 42;
    const MusicStyleSet styles = ReadMusicStyles(device);
    // nAudioStyle 7 is out of range, so the selection falls back to style 0.
    EXPECT_EQ(styles.selected, 0);
    EXPECT_EQ(styles.Level(0, 0), 9);
    EXPECT_EQ(styles.Level(0, 1), 0);
    EXPECT_EQ(styles.Level(0, 2), 0);
    // nStyleName1 holds a number, not a string, so names[0] is read as empty.
    EXPECT_EQ(styles.names[0], QString());

    // A device object with no AudioLightInfo section gives style 0 and all twelve levels zero.
    const MusicStyleSet none = ReadMusicStyles(Json::Value());
    EXPECT_EQ(none.selected, 0);
    EXPECT_EQ(none.levels, (std::array<int, 12>{}));
}

TEST_F(MusicStylesTest, TheColourRecordIsTheSelectedStylesWithGreenNeverZero)
{
    MusicStyleSet styles;
    styles.levels = {1, 2, 3, 4, 0, 6, 7, 8, 9, 0, 0, 0};
    styles.selected = 1;
    const QByteArray record = StyleColourRecord(styles);
    // The record is 40 bytes: three 32-bit channel values followed by 28 zero bytes.
    EXPECT_EQ(record.size(), 40);
    // Style 1 takes levels[3..5], which are {4, 0, 6}. The zero green is sent as 1.
    EXPECT_EQ(ColourOf(record), (std::array<int, 3>{4, 1, 6}));
    EXPECT_EQ(record.mid(12), QByteArray(28, '\0'));
    styles.selected = 2;
    EXPECT_EQ(ColourOf(StyleColourRecord(styles)), (std::array<int, 3>{7, 8, 9}));
}
