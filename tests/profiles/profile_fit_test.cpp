// Which imported documents fit which device, judged by their structure
// against the shipped default documents, and whose defaults an import keeps.
#include "profiles/profile_fit.h"

#include "profiles/json_file.h"
#include "profiles/profile_operations.h"
#include "tests/common/temp_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

// Parses one of the default documents under DefaultData in the source data folder, so every
// comparison runs against those files as they stand.
Json::Value Shipped(const char* file)
{
    return ParseJsonFile(QDir(QStringLiteral(Q31_SOURCE_DATA_DIR "/DefaultData")).filePath(QString::fromLatin1(file)));
}

// The four default documents; the first test pairs each with each, sixteen checks in all.
constexpr const char* kKinds[] = {"keyboard.Json", "mouse.Json", "MousePad.Json", "HD.Json"};

TEST(ProfileFitTest, EachShippedDocumentFitsItsOwnKindAndNoOther)
{
    for (const char* own : kKinds) {
        for (const char* other : kKinds) {
            // ProfileMisfit takes the imported document first and the device's default second; an
            // empty result means it fits, otherwise the text names the part that differs.
            const std::optional<QString> misfit = ProfileMisfit(Shipped(own), Shipped(other));
            // The pad's document holds only what the headset's has too: lighting, and no keys.
            const bool fits = QByteArray(own) == other || (QByteArray(own) == "MousePad.Json" && QByteArray(other) == "HD.Json");
            EXPECT_EQ(!misfit, fits) << own << " on " << other << ": " << misfit.value_or(QString()).toStdString();
        }
    }
    // The text names a section: a mouse document on the keyboard is turned away over CorrectInfo,
    // a keyboard document on the mouse over AudioLightInfo.
    EXPECT_EQ(ProfileMisfit(Shipped("mouse.Json"), Shipped("keyboard.Json")), QStringLiteral("CorrectInfo"));
    EXPECT_EQ(ProfileMisfit(Shipped("keyboard.Json"), Shipped("mouse.Json")), QStringLiteral("AudioLightInfo"));
}

TEST(ProfileFitTest, AKeyListOfAnotherLengthOrShapeDoesNotFit)
{
    const Json::Value mouse = Shipped("mouse.Json");
    Json::Value document = mouse;
    Json::Value& keys = document["Device"][0u]["KeyList"];
    // Duplicating the first key makes 12 entries against the mouse's 11; the message gives the
    // import's count first, then the default's.
    keys.append(keys[0u]);
    EXPECT_EQ(ProfileMisfit(document, mouse), QStringLiteral("KeyList 12/11"));
    // A KeyList that is not an array counts as zero keys and fails on length, like a short list
    // would.
    document["Device"][0u]["KeyList"] = "Esc";
    EXPECT_EQ(ProfileMisfit(document, mouse), QStringLiteral("KeyList 0/11"));
    // Once Device itself is not an array the check stops there and names Device.
    document["Device"] = 7;
    EXPECT_EQ(ProfileMisfit(document, mouse), QStringLiteral("Device"));
    // A device without keys takes a document that only names itself: it reads as the defaults.
    Json::Value bare(Json::objectValue);
    bare["profilename"] = "x";
    EXPECT_FALSE(ProfileMisfit(bare, Shipped("MousePad.Json")));
    // The same bare document fails on the mouse, because a device with keys needs a Device
    // section.
    EXPECT_EQ(ProfileMisfit(bare, mouse), QStringLiteral("Device"));
    // An empty device object gets past the Device check and then fails on its missing KeyList,
    // counted as 0.
    bare["Device"].append(Json::Value(Json::objectValue));
    EXPECT_EQ(ProfileMisfit(bare, mouse), QStringLiteral("KeyList 0/11"));
}

TEST(ProfileFitTest, AnImportOnTheWrongDeviceIsRefusedAndAFittingOneKeepsTheShippedDefaults)
{
    TempFolder folder;
    const QString root = QString::fromStdString(folder.Path());
    const QString shippedPath = QDir(QStringLiteral(Q31_SOURCE_DATA_DIR "/DefaultData")).filePath("mouse.Json");
    const ProfileOperations operations(QDir(root).filePath("Q-31/mouse"), shippedPath, 2);
    operations.Load();

    const QString keyboardFile = QDir(root).filePath("Keys.json");
    ASSERT_TRUE(WriteJsonFile(keyboardFile, Shipped("keyboard.Json")));
    // A keyboard document on the mouse comes back as NotForThisDevice, with the file and a
    // non-empty reason, and the list below still holds one profile.
    const ProfileOutcome refused = operations.Import(keyboardFile);
    EXPECT_EQ(refused.status, ProfileOutcome::Status::NotForThisDevice);
    EXPECT_EQ(refused.file, keyboardFile);
    EXPECT_FALSE(refused.misfit.isEmpty());
    EXPECT_EQ(ProfileNames(operations.Load()).size(), 1);

    // A mouse document whose left button claims Esc as its default.
    Json::Value mouse = Shipped("mouse.Json");
    mouse["Device"][0u]["KeyList"][0u]["Assignment"] = 0x200029;
    mouse["Device"][0u]["KeyList"][0u]["DefaultAssignment"] = 0x200029;
    const QString mouseFile = QDir(root).filePath("Mine.json");
    ASSERT_TRUE(WriteJsonFile(mouseFile, mouse));
    // Import keeps the document's Assignment but the stored DefaultAssignment is the default
    // document's value, as the two checks of the stored file show.
    const ProfileOutcome imported = operations.Import(mouseFile);
    ASSERT_TRUE(imported.Done());
    // The imported profile is the last entry of the returned list, and its file is found through
    // the entry's id.
    const ProfileEntry entry = ProfileListFile::Entries(imported.list).back();
    const Json::Value stored = ParseJsonFile(operations.Files().DocumentPath(entry.id));
    EXPECT_EQ(stored["Device"][0u]["KeyList"][0u]["Assignment"].asInt(), 0x200029);
    EXPECT_EQ(stored["Device"][0u]["KeyList"][0u]["DefaultAssignment"],
              Shipped("mouse.Json")["Device"][0u]["KeyList"][0u]["DefaultAssignment"]);
}

}  // namespace
}  // namespace q31::test
