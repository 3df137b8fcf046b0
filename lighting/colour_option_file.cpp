/*
 * Reads and rewrites the palette dialog's shared colour file through the JSON helpers. Every key
 * lives under one root object, where the preset list and its selection sit beside the collected
 * list and its selection. Loading prefers the user's file and falls back to a copy of the shipped
 * default. Each save re-reads the user's file, changes only its own list and selection inside the
 * root, and writes the whole document back, so the preset and collected saves keep each other's
 * data whatever order they run in.
 */
#include "lighting/colour_option_file.h"

#include "platform/folders.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

#include <QDir>
#include <QRegularExpression>

namespace q31::lighting {
namespace {

using json::Element;
using json::Member;
using json::MemberToWrite;

const QString kFileName = QStringLiteral("color_option_info.config");
constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetSelection = "palletDialogcoloroption_selectitem";
constexpr const char* kCollected = "palletDialogcollectcoloroption";
constexpr const char* kCollectedSelection = "palletDialogcollectcoloroption_selectitem";

const Json::Value& Section(const Json::Value& document)
{
    return Member(document, kRoot);
}

// Reads the user's file for a rewrite and hands the section to change to edit;
// a file that cannot be read is never replaced.
template <class Edit>
bool Rewrite(Edit edit)
{
    const QString path = ColourOptionFilePath();
    UserDocument read = ParseUserDocument(path);
    if (!read.MayBeReplaced())
        return false;
    // A file that may be replaced but did not read as a document is rebuilt from an empty object,
    // so after this write it holds only what edit put under the root.
    Json::Value document = read.state == UserDocument::State::Read ? std::move(read.document)
                                                                   : Json::Value(Json::objectValue);
    edit(MemberToWrite(document, kRoot));
    return WriteJsonFile(path, document);
}

}  // namespace

QString ColourOptionFilePath()
{
    EnsureFolder(UserDataRoot());
    return QDir(UserDataRoot()).filePath(kFileName);
}

QString DefaultColourOptionFilePath()
{
    return QDir(DefaultDataFolder()).filePath(kFileName);
}

Json::Value LoadColourOptionFile()
{
    const QString path = ColourOptionFilePath();
    UserDocument read = ParseUserDocument(path);
    if (read.state == UserDocument::State::Read)
        return std::move(read.document);
    if (!read.MayBeReplaced())
        return Json::Value();
    // The shipped default is copied over only when it parses as an object, and the copy is
    // returned whether or not writing it succeeded.
    Json::Value shipped = ParseJsonFile(DefaultColourOptionFilePath());
    // Without a default there is nothing worth writing: the first save builds the file.
    if (!shipped.isObject())
        return Json::Value();
    WriteJsonFile(path, shipped);
    return shipped;
}

QString ColourHexText(DWORD colour)
{
    // Always eight hex digits, zero-padded and upper-cased: 0x1A2B becomes "00001A2B", while
    // 0xFF102030 stays "FF102030".
    return QStringLiteral("%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<DWORD> ParseColourHex(const QString& text)
{
    // At most eight digits fit in 32 bits, so toUInt cannot overflow. A "0x" prefix, blanks or an
    // empty text fail the match, and "abc" gives 0xABC.
    static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
    if (!kHex.match(text).hasMatch())
        return std::nullopt;
    return DWORD(text.toUInt(nullptr, 16));
}

bool HoldsColour(const QString& userData)
{
    return userData.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
}

std::optional<int> StoredPresetIndex(const Json::Value& document)
{
    const Json::Value& stored = Member(Section(document), kPresetSelection);
    // Only a JSON integer counts: a stored string such as "4", or an index of 20 or -1, gives no
    // selection.
    if (!stored.isInt())
        return std::nullopt;
    const int index = stored.asInt();
    if (index < 0 || index >= kColourSwatchCount)
        return std::nullopt;
    return index;
}

std::vector<CollectedSlot> StoredCollectedSlots(const Json::Value& document)
{
    std::vector<CollectedSlot> collected;
    const Json::Value& stored = Member(Section(document), kCollected);
    // Exactly kColourSwatchCount positions are read, so entries past the twentieth are ignored.
    // Entries without a "color" member are skipped, which means the returned indexes can have
    // gaps, such as 0, 3 and 7.
    for (int i = 0; i < kColourSwatchCount; ++i) {
        const Json::Value& entry = Element(stored, Json::ArrayIndex(i));
        const Json::Value& colour = Member(entry, "color");
        if (colour.isNull())
            continue;
        CollectedSlot slot;
        slot.index = i;
        // A colour such as "GG00" still yields an entry at its index, with colour 0 and empty user
        // data, which HoldsColour reads as a slot without a colour.
        if (const std::optional<DWORD> parsed = ParseColourHex(json::TextOf(colour))) {
            slot.colour = *parsed;
            slot.userData = json::TextOf(Member(entry, "UserData"));
        }
        collected.push_back(slot);
    }
    return collected;
}

bool HasStoredCollectedSelection(const Json::Value& document)
{
    return Section(document).isMember(kCollectedSelection);
}

bool SavePresets(const std::vector<PresetSwatch>& swatches, int selected)
{
    return Rewrite([&](Json::Value& section) {
        Json::Value& list = MemberToWrite(section, kPresets);
        // Only the "color" member of each listed swatch is written, at that swatch's own index in
        // the list.
        for (const PresetSwatch& swatch : swatches)
            MemberToWrite(json::ElementToWrite(list, Json::ArrayIndex(swatch.index)), "color") =
                ColourHexText(swatch.colour).toStdString();
        // The selection is stored as given; the 0..19 range is checked only when StoredPresetIndex
        // reads it back.
        section[kPresetSelection] = selected;
    });
}

bool SaveCollectedSlots(const std::vector<CollectedSlot>& collected, int selected)
{
    return Rewrite([&](Json::Value& section) {
        Json::Value& list = MemberToWrite(section, kCollected);
        for (const CollectedSlot& slot : collected) {
            Json::Value& entry = json::ElementToWrite(list, Json::ArrayIndex(slot.index));
            MemberToWrite(entry, "color") = ColourHexText(slot.colour).toStdString();
            MemberToWrite(entry, "UserData") = slot.userData.toStdString();
        }
        // Every save that gets past the read check writes this key, so HasStoredCollectedSelection
        // reports true on the next load.
        section[kCollectedSelection] = selected;
    });
}

}  // namespace q31::lighting
