// Profile documents: every section of every profile class survives a save and a
// load, the rules for missing sections hold, and hand-edited values of the
// wrong type read as missing.
#include "profiles/headset_profile_data.h"
#include "profiles/json_file.h"
#include "profiles/keyboard_profile_data.h"
#include "profiles/mouse_profile_data.h"
#include "tests/common/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

Json::Value ParseText(const char* text)
{
    return q31::ParseJsonText(text);
}

class ProfileDataTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return QDir(QString::fromStdString(m_folder.Path())).filePath(name); }

    // A profile document with the given device section (null: no "Device" at all).
    QString WriteProfile(const QString& name, const Json::Value& section)
    {
        // Every document has a name and a UUID member so tests can check that saving keeps keys
        // besides Device.
        Json::Value document(Json::objectValue);
        document["profilename"] = "mine";
        document["profileUUID"] = name.toStdString();
        if (!section.isNull())
            document["Device"].append(section);
        EXPECT_TRUE(WriteJsonFile(PathOf(name + ".Json"), document));
        return PathOf(name + ".Json");
    }

    // Loads the document into a fresh object of the class.
    template <typename Data>
    Data Load(const QString& path)
    {
        // The default path is set before loading, since loading falls back to the default document
        // when the profile lacks a usable Device section.
        Data data;
        data.SetDefaultDocumentPath(PathOf("default.Json"));
        data.SetDocumentPath(path);
        data.LoadDeviceSection(path);
        return data;
    }

    template <typename Data>
    Data SaveAndReload(Data& data)
    {
        // The reload uses a fresh object, so only what reached the disk survives.
        EXPECT_TRUE(data.Save());
        return Load<Data>(data.GetDocumentPath());
    }

    q31::test::TempFolder m_folder;
};

TEST_F(ProfileDataTest, DocumentWithoutDeviceIsCompletedFromTheDefault)
{
    // The default's first Device section holds a SelectItem of 3 that the profile itself lacks.
    Json::Value defaults = ParseText(R"({"profilename":"x","Device":[{"LightInfo":{"SelectItem":3,"Red":9}}]})");
    ASSERT_TRUE(WriteJsonFile(PathOf("default.Json"), defaults));
    const QString path = WriteProfile("p", Json::Value());

    auto data = Load<CBasicProfiledata>(path);
    EXPECT_EQ(data.ReadLightInfo()[0], 3);

    // Completing the document from the default also writes it back, with the profile's own keys
    // kept.
    const Json::Value onDisk = ParseJsonFile(path);
    EXPECT_EQ(onDisk["Device"][0], defaults["Device"][0]);
    EXPECT_EQ(onDisk["profilename"].asString(), "mine");
}

TEST_F(ProfileDataTest, BrightnessAndSpeedOfADocumentAreHeldWithinTheDevicesLevels)
{
    // Light and Speed above the device's levels are held to 4, while the colour value 250 is kept
    // as it is.
    const QString path = WriteProfile("p", ParseText(R"({"LightInfo":{"SelectItem":3,"Light":9,"Speed":200,"Red":250}})"));
    const LightSettings light = Load<CBasicProfiledata>(path).ReadLightInfo();
    EXPECT_EQ(light[0], 3);
    EXPECT_EQ(light[1], 4);
    EXPECT_EQ(light[2], 4);
    EXPECT_EQ(light[5], 250);
}

TEST_F(ProfileDataTest, MissingDocumentAndDefaultReadAsZeros)
{
    // With neither the document nor the default present, every reader returns zeros or empty
    // lists.
    auto data = Load<CMouseProfiledata>(PathOf("nothing.Json"));
    EXPECT_EQ(data.ReadLightInfo(), LightSettings{});
    EXPECT_EQ(data.ReadAudioLightInfo(), AudioLightSettings{});
    EXPECT_TRUE(data.ReadKeyList().empty());
    EXPECT_TRUE(data.ReadLightList().empty());
    EXPECT_EQ(data.ReadMouseSystem(), SystemWords{});
    EXPECT_TRUE(data.ReadCorrections().empty());
    std::vector<DpiStage> stages(2, DpiStage{1, 0, 5, 5, 1, 2, 3});
    int current = 4;
    // Reading DPI stages fails and leaves both the caller's stages and current index untouched.
    EXPECT_FALSE(data.ReadDpiStages(stages, current));
    EXPECT_EQ(current, 4);
    EXPECT_EQ(stages.size(), 2u);
}

TEST_F(ProfileDataTest, LightSectionsSurviveSaveAndLoad)
{
    auto data = Load<CBasicProfiledata>(WriteProfile("p", Json::Value(Json::objectValue)));
    const LightSettings light{5, 4, 3, 1, 1, 10, 20, 30, 88, 99, 77, 2, 6, 7};
    const AudioLightSettings audio{2, 1, 2, 3, 4, 5, 6, 1, 0};
    data.WriteLightInfo(light);
    data.WriteAudioLightInfo(audio);

    auto loaded = SaveAndReload(data);
    // Bytes 8 to 10 are the device's own and are not stored.
    EXPECT_EQ(loaded.ReadLightInfo(), (LightSettings{5, 4, 3, 1, 1, 10, 20, 30, 0, 0, 0, 2, 6, 7}));
    // The colour type flag always reads back as 1 from a stored section.
    EXPECT_EQ(loaded.ReadAudioLightInfo(), (AudioLightSettings{2, 1, 2, 3, 4, 5, 6, 1, 1}));
    // The flag that reads back as 1 is stored on disk as the 0 that was written.
    EXPECT_EQ(ParseJsonFile(data.GetDocumentPath())["Device"][0]["AudioLightInfo"]["ColorTypeFlags"].asInt(), 0);
}

TEST_F(ProfileDataTest, LightListMarksZonesInUse)
{
    // A null entry reads as an unused zone of zeros.
    auto data = Load<CBasicProfiledata>(WriteProfile("p", ParseText(R"({"LightList":[
        null,
        {"LEDREGMode":2,"LEDBrightness":3,"LEDSpeed":4,"LEDDirection":7,"LEDMultiColor":0,"red":1,"green":2,"blue":3}
    ]})")));
    const auto zones = data.ReadLightList();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0], LightSettings{});
    // Mode, brightness, speed, direction and multicolour fill places 0 to 4 and the colours places
    // 5 to 7; a direction of 7 reads as 1, and place 10 is 1 for a zone present in the list.
    EXPECT_EQ(zones[1], (LightSettings{2, 3, 4, 1, 0, 1, 2, 3, 0, 0, 1, 0, 0, 0}));
}

TEST_F(ProfileDataTest, PerLightEffectsComeFromTheDefaultDocumentWhateverTheProfileHolds)
{
    // Written as default.Json, the path that Load sets as the default document.
    WriteProfile("default", ParseText(R"({"LightList":[
        {"LEDREGMode":1,"LEDBrightness":4,"LEDSpeed":0,"red":9,"green":8,"blue":7}]})"));
    // An imported profile that brings a list of its own.
    auto data = Load<CBasicProfiledata>(WriteProfile("p", ParseText(R"({"LightList":[
        {"LEDREGMode":4,"LEDBrightness":1,"LEDSpeed":2,"red":1,"green":2,"blue":3}, null]})")));
    // Only the default document's single zone is read; the profile's two entries play no part.
    const auto zones = data.ReadDefaultLightList();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0], (LightSettings{1, 4, 0, 0, 0, 9, 8, 7, 0, 0, 1, 0, 0, 0}));
    // Reading it changes neither document.
    EXPECT_EQ(data.ReadLightList().size(), 2u);
    CBasicProfiledata without;
    // With no default path, or one naming a missing file, the list is empty.
    EXPECT_TRUE(without.ReadDefaultLightList().empty());
    without.SetDefaultDocumentPath(PathOf("missing.Json"));
    EXPECT_TRUE(without.ReadDefaultLightList().empty());
}

TEST_F(ProfileDataTest, KeyAssignmentsAreSavedAndFactoryCodesKept)
{
    // Each assignment packs three code bytes, highest first: 1048832 is 0x100100, which reads as
    // 0x10, 0x01, 0x00.
    auto data = Load<CBasicProfiledata>(WriteProfile("p", ParseText(R"({"KeyList":[
        {"Assignment":1048832,"DefaultAssignment":1048832},
        {"Assignment":1049088,"DefaultAssignment":1049088}]})")));
    auto keys = data.ReadKeyList();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], (KeyListEntry{1, {0x10, 0x02, 0x00}, {0x10, 0x02, 0x00}}));
    keys[1].current = {0x30, 0xCD, 0x00};
    // A list longer than the document's: the extra key gains an "Assignment" only.
    keys.push_back({2, {0xD0, 0xA2, 0x05}, {}});
    // Writing replaces only the current codes; the factory codes in the document stay.
    data.WriteKeyAssignments(keys);

    auto loaded = SaveAndReload(data);
    const auto read = loaded.ReadKeyList();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].current, (FunctionCode{0x10, 0x01, 0x00}));
    EXPECT_EQ(read[1], (KeyListEntry{1, {0x30, 0xCD, 0x00}, {0x10, 0x02, 0x00}}));
    const Json::Value stored = ParseJsonFile(data.GetDocumentPath())["Device"][0]["KeyList"];
    // 0x30, 0xCD, 0x00 packs to 0x30CD00 = 3198208.
    EXPECT_EQ(stored[1]["Assignment"].asInt(), 3198208);
    // 0xD0, 0xA2, 0x05 packs to 0xD0A205 = 13672965, and this key, new to the document, gets no
    // factory code.
    EXPECT_EQ(stored[2]["Assignment"].asInt(), 13672965);
    EXPECT_FALSE(stored[2].isMember("DefaultAssignment"));
}

TEST_F(ProfileDataTest, KeyboardSectionsSurviveSaveAndLoad)
{
    auto data = Load<CKeyboardProfiledata>(WriteProfile("k", Json::Value(Json::objectValue)));
    // Each system word packs two 16-bit values; the member checks below show which keys they land
    // in.
    const SystemWords words{PackWord(20, 1), PackWord(1, 3), PackWord(0, 0xFFFF)};
    data.WriteKeyboardSystem(words);
    const std::vector<CustomColour> colours{{1, 2, 3, 4}, {255, 0, 128, 255}};
    // Colours go into group 2, which is also marked as the selected group.
    data.WriteCustomLightColors(2, colours);
    data.WriteCustomLightGroup(2);

    auto loaded = SaveAndReload(data);
    EXPECT_EQ(loaded.ReadKeyboardSystem(), words);
    EXPECT_EQ(loaded.ReadCustomLightGroup(), 2);
    EXPECT_EQ(loaded.ReadCustomLightColors(2, 2), colours);
    // Repeat and RepeatDelay come from the first word, PollingRate from the second and WinFlag
    // from the third.
    const Json::Value system = loaded.DeviceSection()["SystemStages"];
    EXPECT_EQ(system["Repeat"].asInt(), 20);
    EXPECT_EQ(system["RepeatDelay"].asInt(), 1);
    EXPECT_EQ(system["PollingRate"].asInt(), 3);
    EXPECT_EQ(system["WinFlag"].asInt(), 0xFFFF);
}

TEST_F(ProfileDataTest, MissingCustomColoursAreAddedAsZerosAndSaved)
{
    auto data = Load<CKeyboardProfiledata>(WriteProfile("k", ParseText(R"({"CustomLightMode":{"LightColorInfo":[
        [{"Red":9,"Green":9,"Blue":9,"Alpha":9}]]}})")));
    // A document without a group index reads as group 0.
    EXPECT_EQ(data.ReadCustomLightGroup(), 0);
    // Group 0 has one entry of three; group 1 does not exist.
    const auto group0 = data.ReadCustomLightColors(0, 3);
    // Group 0 has one stored colour of the three asked for, so two zero colours are added.
    EXPECT_EQ(group0, (std::vector<CustomColour>{{9, 9, 9, 9}, {}, {}}));
    // A group the document lacks reads as the number of zero colours asked for.
    EXPECT_EQ(data.ReadCustomLightColors(1, 4), std::vector<CustomColour>(4));

    ASSERT_TRUE(data.Save());
    const Json::Value info = ParseJsonFile(data.GetDocumentPath())["Device"][0]["CustomLightMode"]["LightColorInfo"];
    // The entries added by the reads are saved, each with all its colour keys.
    EXPECT_EQ(info[0].size(), 3u);
    ASSERT_EQ(info[1].size(), 4u);
    EXPECT_EQ(info[1][3]["Alpha"].asInt(), 0);
    EXPECT_TRUE(info[1][3].isMember("Red"));
}

TEST_F(ProfileDataTest, MouseSectionsSurviveSaveAndLoad)
{
    auto data = Load<CMouseProfiledata>(WriteProfile("m", ParseText(R"({"CorrectInfo":[
        {"CorrectPixThresh":3,"CorrectMinSq":9,"CorrectSelect":1,"CorrectName":"Winkel"}]})")));
    // The stages include 65535 and 255 to show that the full ranges survive.
    const std::vector<DpiStage> stages{{1, 0, 15, 15, 255, 0, 0}, {0, 1, 65535, 31, 0, 255, 180}};
    data.WriteDpiStages(stages);
    data.WriteCurrentDpiStage(1);
    const SystemWords words{PackWord(500, 10), PackWord(1, 0), PackWord(3, 4)};
    data.WriteMouseSystem(words);

    auto loaded = SaveAndReload(data);
    std::vector<DpiStage> read;
    int current = -1;
    ASSERT_TRUE(loaded.ReadDpiStages(read, current));
    EXPECT_EQ(read, stages);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(loaded.ReadMouseSystem(), words);
    // The second half of the third system word is stored as the report stage.
    EXPECT_EQ(loaded.DeviceSection()["ReportStages"]["StageActive"].asInt(), 4);
    // A stored selection of 1 reads back as true.
    EXPECT_EQ(loaded.ReadCorrections(), (std::vector<CorrectionEntry>{{3, 9, true, "Winkel"}}));
}

TEST_F(ProfileDataTest, DpiStagesMergeIntoTheMouseList)
{
    // The document holds two stages and selects stage 1.
    auto data = Load<CMouseProfiledata>(WriteProfile("m", ParseText(R"({"DPIStages":{"StageActive":1,"StageDPIs":[
        {"StageActive":1,"StageDPIX":7},{"StageActive":1,"StageDPIX":8}]}})")));
    std::vector<DpiStage> stages(5, DpiStage{1, 0, 99, 99, 1, 1, 1});
    int current = 3;
    ASSERT_TRUE(data.ReadDpiStages(stages, current));
    ASSERT_EQ(stages.size(), 5u);
    // The document's stages replace the first entries whole, so their missing fields become 0;
    // later entries of the caller's list are kept.
    EXPECT_EQ(stages[0], (DpiStage{1, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(stages[1].dpiX, 8);
    EXPECT_EQ(stages[2], (DpiStage{1, 0, 99, 99, 1, 1, 1}));
    EXPECT_EQ(current, 1);

    // A list shorter than the document grows to the document's two stages.
    std::vector<DpiStage> shorter(1);
    ASSERT_TRUE(data.ReadDpiStages(shorter, current));
    EXPECT_EQ(shorter.size(), 2u);
}

TEST_F(ProfileDataTest, DpiStagesOfAForeignDocumentStayWithinTheMousesFive)
{
    // Seven stages and a selected stage of 9 are more than the mouse holds.
    auto data = Load<CMouseProfiledata>(WriteProfile("m", ParseText(R"({"DPIStages":{"StageActive":9,"StageDPIs":[
        {"StageDPIX":1},{"StageDPIX":2},{"StageDPIX":3},{"StageDPIX":4},{"StageDPIX":5},{"StageDPIX":6},{"StageDPIX":7}]}})")));
    std::vector<DpiStage> stages;
    int current = 3;
    ASSERT_TRUE(data.ReadDpiStages(stages, current));
    // A selected stage outside the stages read falls back to 0.
    EXPECT_EQ(current, 0);
    ASSERT_EQ(stages.size(), 5u);
    // Only the first five stages are read.
    EXPECT_EQ(stages[4].dpiX, 5);

    // A negative selected stage falls back to 0 as well.
    auto negative = Load<CMouseProfiledata>(WriteProfile("n", ParseText(R"({"DPIStages":{"StageActive":-1}})")));
    ASSERT_TRUE(negative.ReadDpiStages(stages, current));
    EXPECT_EQ(current, 0);
}

TEST_F(ProfileDataTest, MouseReportRateNeedsSystemStages)
{
    // Report stages alone give no system words.
    auto data = Load<CMouseProfiledata>(WriteProfile("m", ParseText(R"({"ReportStages":{"StageActive":3}})")));
    EXPECT_EQ(data.ReadMouseSystem(), SystemWords{});
    auto withSystem = Load<CMouseProfiledata>(WriteProfile("n", ParseText(
        R"({"SystemStages":{"WheelScorlllinse":3},"ReportStages":{"StageActive":2}})")));
    // The third word packs the wheel value 3 with the report stage 2.
    EXPECT_EQ(withSystem.ReadMouseSystem()[2], PackWord(3, 2));
}

TEST_F(ProfileDataTest, HeadsetSectionsSurviveSaveAndLoad)
{
    auto data = Load<CHs6533Profiledata>(WriteProfile("h", Json::Value(Json::objectValue)));
    // The values include a negative one to show that signed values survive.
    const HeadsetSystemValues values{1, 3, 13, -1, 1, 80, 0, 50};
    data.WriteHeadsetSystem(values);
    const std::vector<int> preset{7, 11, 2, -3, -1, 4, 9, 12, 9, 5};
    data.WriteEqValues(4, preset);
    // A name with a non-ASCII letter checks that text survives a save and a load.
    data.WriteCustomEqNames({"Bässe", "Voice"});
    const std::vector<int> custom{-12, -6, 0, 6, 12, 1, 2, 3, 4, 5};
    data.WriteCustomEqValues(1, custom);

    auto loaded = SaveAndReload(data);
    EXPECT_EQ(loaded.ReadHeadsetSystem(), values);
    EXPECT_EQ(loaded.ReadEqValues(4), preset);
    EXPECT_EQ(loaded.ReadCustomEqNames(), (QStringList{"Bässe", "Voice"}));
    EXPECT_EQ(loaded.ReadCustomEqValues(1), custom);
    // Curve 0, never written but before curve 1, reads as ten zeros.
    EXPECT_EQ(loaded.ReadCustomEqValues(0), std::vector<int>(10));
}

TEST_F(ProfileDataTest, RemovingACustomCurveMovesTheLaterOnesDown)
{
    auto data = Load<CHs6533Profiledata>(WriteProfile("h", Json::Value(Json::objectValue)));
    // Removing from a document without custom curves creates no section.
    data.RemoveCustomEqValues(0);
    EXPECT_FALSE(data.DeviceSection().isMember("CustomEQHzValueInfo"));
    for (int curve = 0; curve < 3; ++curve)
        data.WriteCustomEqValues(curve, std::vector<int>(10, curve + 1));
    // Positions past the end and below zero are ignored, leaving all three curves.
    data.RemoveCustomEqValues(3);
    data.RemoveCustomEqValues(-1);
    EXPECT_EQ(data.DeviceSection()["CustomEQHzValueInfo"].size(), 3u);
    data.RemoveCustomEqValues(1);
    auto loaded = SaveAndReload(data);
    EXPECT_EQ(loaded.DeviceSection()["CustomEQHzValueInfo"].size(), 2u);
    EXPECT_EQ(loaded.ReadCustomEqValues(0), std::vector<int>(10, 1));
    // Removing curve 1 moves the third curve down to position 1.
    EXPECT_EQ(loaded.ReadCustomEqValues(1), std::vector<int>(10, 3));
}

TEST_F(ProfileDataTest, EqTypesShareSlotsAndCustomTypeHasNone)
{
    auto data = Load<CHs6533Profiledata>(WriteProfile("h", Json::Value(Json::objectValue)));
    const std::vector<int> gains{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    data.WriteEqValues(1, gains);
    // Types 0, 1, 14 and -5 all read the same slot; out-of-range types fall back to it.
    EXPECT_EQ(data.ReadEqValues(0), gains);
    EXPECT_EQ(data.ReadEqValues(14), gains);
    EXPECT_EQ(data.ReadEqValues(-5), gains);
    // Type 13 has no slot: it reads as empty, and writing it stores nothing.
    EXPECT_TRUE(data.ReadEqValues(13).empty());
    data.WriteEqValues(13, std::vector<int>(10, 9));
    EXPECT_FALSE(data.DeviceSection()["EQHzValueInfo"].isValidIndex(13));

    // A slot that does not exist reads as zeros, which are then stored.
    EXPECT_EQ(data.ReadEqValues(12), std::vector<int>(10));
    // Reading a missing slot adds ten zero values to the document.
    EXPECT_EQ(data.DeviceSection()["EQHzValueInfo"][12][9]["value"].asInt(), 0);
}

TEST_F(ProfileDataTest, HandEditedValuesOfTheWrongTypeReadAsMissing)
{
    // Each value is of a type or size the readers do not accept: strings for numbers, numbers past
    // 16 or 32 bits, fractions, arrays and objects in place of each other, and null.
    const QString path = WriteProfile("w", ParseText(R"({
        "LightInfo": {"SelectItem":"3","Light":300,"Speed":-1,"Fx":2.5,"MultiColor":true,"Red":[1],"Green":{},"Blue":null},
        "AudioLightInfo": [1,2,3],
        "LightList": {"0":{}},
        "KeyList": [5, {"Assignment":"1048832","DefaultAssignment":16777216}, {"Assignment":1048832}],
        "SystemStages": {"Repeat":"fast","RepeatDelay":1.5,"DoubleClickTime":1e20,"MouseSpeed":10},
        "CustomLightMode": {"LightColorInfo":"none","CustomLightModeGroupIndex":"2"},
        "DPIStages": {"StageActive":"1","StageDPIs":[7, {"StageDPIX":"3","StageColorR":256,"StageColorG":12}]},
        "ReportStages": [],
        "CorrectInfo": [{"CorrectName":5,"CorrectSelect":"yes","CorrectMinSq":9}],
        "SystemSetStages": {"EqType":"13","MicInValue":4294967296,"CustomEqSeletIndex":-1},
        "EQHzValueInfo": {"1":[]},
        "CustomEQNameInfo": [{"Name":1}, "Voice", {"Name":"ok"}],
        "CustomEQHzValueInfo": [[{"value":"3"},{"value":4}]]
    })"));

    auto keyboard = Load<CKeyboardProfiledata>(path);
    // Light 300 and Speed -1 read as 0, unlike the in-range 9 that is held to 4; only the boolean
    // MultiColor is taken, as 1.
    EXPECT_EQ(keyboard.ReadLightInfo(), (LightSettings{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(keyboard.ReadAudioLightInfo(), AudioLightSettings{});
    EXPECT_TRUE(keyboard.ReadLightList().empty());
    const auto keys = keyboard.ReadKeyList();
    ASSERT_EQ(keys.size(), 3u);
    // The bare number 5 reads as an entry with no codes.
    EXPECT_EQ(keys[0], (KeyListEntry{0, {}, {}}));
    // A string assignment and a factory code of 0x1000000, past three bytes, both read as no code.
    EXPECT_EQ(keys[1], (KeyListEntry{1, {}, {}}));
    EXPECT_EQ(keys[2].current, (FunctionCode{0x10, 0x01, 0x00}));
    // A text Repeat and a fractional RepeatDelay make the first word 0.
    EXPECT_EQ(keyboard.ReadKeyboardSystem()[0], 0u);
    EXPECT_EQ(keyboard.ReadCustomLightGroup(), 0);
    EXPECT_EQ(keyboard.ReadCustomLightColors(0, 2), std::vector<CustomColour>(2));

    auto mouse = Load<CMouseProfiledata>(path);
    std::vector<DpiStage> stages;
    int current = 9;
    ASSERT_TRUE(mouse.ReadDpiStages(stages, current));
    EXPECT_EQ(current, 0);
    // The number 7 reads as a stage of zeros; the string DPI and the colour 256 read as 0 while
    // the colour 12 is kept.
    EXPECT_EQ(stages, (std::vector<DpiStage>{{}, {0, 0, 0, 0, 0, 12, 0}}));
    // A double-click time of 1e20 reads as 0 while the mouse speed 10 is kept.
    EXPECT_EQ(mouse.ReadMouseSystem()[0], PackWord(0, 10));
    // The numeric name reads as empty and the string "yes" as false, while MinSq 9 is kept.
    EXPECT_EQ(mouse.ReadCorrections(), (std::vector<CorrectionEntry>{{0, 9, false, ""}}));

    auto headset = Load<CHs6533Profiledata>(path);
    EXPECT_EQ(headset.ReadHeadsetSystem(), (HeadsetSystemValues{0, 0, 0, -1, 0, 0, 0, 0}));
    EXPECT_EQ(headset.ReadEqValues(1), std::vector<int>(10));
    // Only objects with a text Name count; the numeric Name and the bare string read as empty
    // names.
    EXPECT_EQ(headset.ReadCustomEqNames(), (QStringList{"", "", "ok"}));
    // The string value "3" reads as 0 and the curve is padded to ten values.
    EXPECT_EQ(headset.ReadCustomEqValues(0), (std::vector<int>{0, 4, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Writing over a mistyped section replaces it.
    keyboard.WriteCustomLightColors(1, {{1, 2, 3, 4}});
    // Both sections held the wrong type before, an array and a string, and are replaced by what is
    // written.
    keyboard.WriteAudioLightInfo(AudioLightSettings{3});
    EXPECT_EQ(keyboard.ReadCustomLightColors(1, 1), (std::vector<CustomColour>{{1, 2, 3, 4}}));
    EXPECT_EQ(keyboard.ReadAudioLightInfo()[0], 3);
}

TEST_F(ProfileDataTest, DeviceSectionOfTheWrongTypeIsReplacedByTheDefault)
{
    ASSERT_TRUE(WriteJsonFile(PathOf("default.Json"), ParseText(R"({"Device":[{"LightInfo":{"Light":4}}]})")));
    // Device is an object rather than an array, so it counts as missing.
    Json::Value document = ParseText(R"({"profilename":"mine","Device":{"LightInfo":{}}})");
    ASSERT_TRUE(WriteJsonFile(PathOf("odd.Json"), document));
    auto data = Load<CBasicProfiledata>(PathOf("odd.Json"));
    EXPECT_EQ(data.ReadLightInfo()[1], 4);
    // Replacing the section keeps the document's other keys.
    EXPECT_EQ(ParseJsonFile(PathOf("odd.Json"))["profilename"].asString(), "mine");
}

TEST_F(ProfileDataTest, UnreadableDocumentIsKeptBeforeTheDefaultReplacesIt)
{
    ASSERT_TRUE(WriteJsonFile(PathOf("default.Json"), ParseText(R"({"Device":[{"LightInfo":{"Light":4}}]})")));
    QFile file(PathOf("torn.Json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The document is cut off inside its JSON, so it cannot be parsed.
    file.write("{\"Device\":[{\"LightInfo\":{\"Light\":2");
    file.close();

    auto data = Load<CBasicProfiledata>(PathOf("torn.Json"));
    EXPECT_EQ(data.ReadLightInfo()[1], 4);
    // The unreadable bytes are kept under a ".bad" suffix before the default is written over the
    // file.
    EXPECT_TRUE(QFile::exists(PathOf("torn.Json.bad")));
    EXPECT_EQ(ParseJsonFile(PathOf("torn.Json"))["Device"][0]["LightInfo"]["Light"].asInt(), 4);
}

TEST_F(ProfileDataTest, SaveKeepsTheOtherKeysOfTheDocument)
{
    const QString path = WriteProfile("p", Json::Value(Json::objectValue));
    auto data = Load<CBasicProfiledata>(path);
    data.WriteLightInfo(LightSettings{1});
    ASSERT_TRUE(data.Save());
    const Json::Value onDisk = ParseJsonFile(path);
    EXPECT_EQ(onDisk["profilename"].asString(), "mine");
    EXPECT_EQ(onDisk["profileUUID"].asString(), "p");
    // SelectItem is the first light setting, so LightSettings{1} stores it as 1.
    EXPECT_EQ(onDisk["Device"][0]["LightInfo"]["SelectItem"].asInt(), 1);

    CBasicProfiledata unsaved;
    // An object with no document path has nowhere to save and reports failure.
    EXPECT_FALSE(unsaved.Save());
}

TEST_F(ProfileDataTest, SixteenBitValuesKeepTheirLowSixteenBits)
{
    const QString path = WriteProfile("h", ParseText(R"({
        "SystemStages": {"Repeat":70000,"RepeatDelay":-1,"Key6Flag":65536,"PollingRate":4294967297,
                         "DoubleClickTime":70000,"MouseSpeed":-2,"WheelScorlllinse":131075},
        "ReportStages": {"StageActive":65539},
        "DPIStages": {"StageActive":0,"StageDPIs":[{"StageDPIX":65537,"StageDPIY":-3}]}
    })"));

    auto keyboard = Load<CKeyboardProfiledata>(path);
    const SystemWords keyboardWords = keyboard.ReadKeyboardSystem();
    // Only the low 16 bits are kept: 70000 becomes 4464 and -1 becomes 0xFFFF.
    EXPECT_EQ(keyboardWords[0], PackWord(70000 - 65536, 0xFFFF));
    // 65536 keeps no low bits and 4294967297 keeps 1.
    EXPECT_EQ(keyboardWords[1], PackWord(0, 1));

    auto mouse = Load<CMouseProfiledata>(path);
    const SystemWords mouseWords = mouse.ReadMouseSystem();
    EXPECT_EQ(mouseWords[0], PackWord(70000 - 65536, 0xFFFE));
    // 131075 and 65539 both keep 3.
    EXPECT_EQ(mouseWords[2], PackWord(3, 3));
    std::vector<DpiStage> stages;
    int current = 0;
    ASSERT_TRUE(mouse.ReadDpiStages(stages, current));
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].dpiX, 1);
    // 65537 keeps 1 and -3 becomes 0xFFFD.
    EXPECT_EQ(stages[0].dpiY, 0xFFFD);
}

TEST_F(ProfileDataTest, DocumentThatCannotBeReadIsNeverReplaced)
{
    ASSERT_TRUE(WriteJsonFile(PathOf("default.Json"), ParseText(R"({"Device":[{"LightInfo":{"Light":4}}]})")));
    // Reading a folder fails like any I/O error; only a parse failure moves a document aside.
    ASSERT_TRUE(QDir().mkpath(PathOf("held.Json")));
    auto data = Load<CBasicProfiledata>(PathOf("held.Json"));
    EXPECT_EQ(data.ReadLightInfo()[1], 4);
    data.WriteLightInfo(LightSettings{1});
    // The failed read still uses the default in memory, but Save fails and the folder is neither
    // replaced nor moved aside.
    EXPECT_FALSE(data.Save());
    EXPECT_TRUE(QFileInfo(PathOf("held.Json")).isDir());
    EXPECT_FALSE(QFileInfo::exists(PathOf("held.Json.bad")));
}

}  // namespace
