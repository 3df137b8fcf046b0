/*
 * Reads and writes the music style set in the user's JSON file and builds the colour record sent
 * to the recorder. Load, Save and Reset all work on the user file path, and Load and Reset may
 * first copy the shipped default file over it. ReadMusicStyles and WriteMusicStyles translate
 * between the "AudioLightInfo" section and a MusicStyleSet, using keys built by LevelKey and
 * NameKey.
 */
#include "lighting/music_styles.h"

#include "platform/folders.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

#include <QDir>
#include <QtEndian>

namespace q31::lighting {
namespace {

using json::Member;
using json::MemberToWrite;

const QString kFileName = QStringLiteral("AudioFile.json");
constexpr const char* kSection = "AudioLightInfo";
constexpr const char* kChannels = "RGB";

// Uses the zero-based style and the channel letter: style 2, green gives "nStyleG2".
std::string LevelKey(int style, int channel)
{
    return std::string("nStyle") + kChannels[channel] + std::to_string(style);
}

// Names count from one: style 0 gives "nStyleName1", unlike the level keys.
std::string NameKey(int style)
{
    return "nStyleName" + std::to_string(style + 1);
}

}  // namespace

MusicStyleSet ReadMusicStyles(const Json::Value& device)
{
    const Json::Value& section = Member(device, kSection);
    MusicStyleSet styles;
    styles.selected = json::IntIn(Member(section, "nAudioStyle"), 0, kMusicStyleCount - 1);
    for (int style = 0; style < kMusicStyleCount; ++style) {
        styles.names[std::size_t(style)] = json::TextOf(Member(section, NameKey(style).c_str()));
        for (int channel = 0; channel < 3; ++channel) {
            const Json::Value& level = Member(section, LevelKey(style, channel).c_str());
            // A missing or non-integer level reads as 0; an integer is clamped to 0-9, so 12
            // becomes 9.
            styles.levels[std::size_t(3 * style + channel)] =
                level.isInt() ? std::clamp(level.asInt(), 0, kStyleLevelMax) : 0;
        }
    }
    return styles;
}

void WriteMusicStyles(const MusicStyleSet& styles, Json::Value& device)
{
    Json::Value& section = MemberToWrite(device, kSection);
    section["nAudioStyle"] = styles.selected;
    for (int style = 0; style < kMusicStyleCount; ++style) {
        section[NameKey(style)] = styles.names[std::size_t(style)].toStdString();
        for (int channel = 0; channel < 3; ++channel)
            section[LevelKey(style, channel)] = styles.Level(style, channel);
    }
}

QString DefaultStyleName(int style)
{
    static const std::array<QString, kMusicStyleCount> kNames = {
        QStringLiteral("第一组"), QStringLiteral("第二组"), QStringLiteral("第三组"), QStringLiteral("第四组")};
    // The index is clamped, so -1 gives the first name and 7 gives the last.
    return kNames[std::size_t(std::clamp(style, 0, kMusicStyleCount - 1))];
}

QByteArray StyleColourRecord(const MusicStyleSet& styles)
{
    QByteArray record(kStyleColourBytes, '\0');
    for (int channel = 0; channel < 3; ++channel) {
        // A green level of 0 is sent as 1. Example: selected levels 3, 0, 5 become the
        // little-endian words 3, 1, 5 in bytes 0-11, and bytes 12-39 stay zero.
        int level = styles.Level(styles.selected, channel);
        if (channel == 1 && level == 0)
            level = 1;
        qToLittleEndian<qint32>(level, record.data() + 4 * channel);
    }
    return record;
}

QString MusicStyleFilePath()
{
    EnsureFolder(UserDataRoot());
    return QDir(UserDataRoot()).filePath(kFileName);
}

QString DefaultMusicStyleFilePath()
{
    return QDir(DefaultDataFolder()).filePath(kFileName);
}

MusicStyleSet LoadMusicStyles()
{
    UserDocument read = ParseUserDocument(MusicStyleFilePath());
    // A readable user file wins. Otherwise the shipped file is copied over it only when
    // MayBeReplaced allows and the shipped file holds an object. The shipped styles are returned
    // either way.
    if (read.state == UserDocument::State::Read)
        return ReadMusicStyles(Member(read.document, "Device"));
    const Json::Value shipped = ParseJsonFile(DefaultMusicStyleFilePath());
    if (read.MayBeReplaced() && shipped.isObject())
        WriteJsonFile(MusicStyleFilePath(), shipped);
    return ReadMusicStyles(Member(shipped, "Device"));
}

bool SaveMusicStyles(const MusicStyleSet& styles)
{
    UserDocument read = ParseUserDocument(MusicStyleFilePath());
    // When the user file may not be replaced, nothing is written and false tells the caller.
    if (!read.MayBeReplaced())
        return false;
    // A readable file is kept whole so its other members survive; otherwise writing starts from an
    // empty object.
    Json::Value document = read.state == UserDocument::State::Read ? std::move(read.document)
                                                                   : Json::Value(Json::objectValue);
    WriteMusicStyles(styles, MemberToWrite(document, "Device"));
    return WriteJsonFile(MusicStyleFilePath(), document);
}

MusicStyleSet ResetMusicStyles()
{
    const Json::Value shipped = ParseJsonFile(DefaultMusicStyleFilePath());
    // Unlike LoadMusicStyles, this overwrites the user file without reading it first.
    if (shipped.isObject())
        WriteJsonFile(MusicStyleFilePath(), shipped);
    return ReadMusicStyles(Member(shipped, "Device"));
}

}  // namespace q31::lighting
