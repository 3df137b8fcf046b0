/*
 * Reads and writes one device's section, "Device"[device index], of a profile document held in
 * memory. Tables of JSON key and byte position map it to the fixed byte records of light, audio
 * light, zone and key settings. LoadDeviceSection or TakeDeviceSection fills the section, the Read
 * methods decode it and the Write methods change it in memory. Save and SaveDeviceSection parse
 * the file again and replace only that slot, so the document's other keys stay as they are on
 * disk.
 */
#include "profiles/basic_profile_data.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_list_file.h"
#include "profiles/record_keys.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace q31;
using namespace q31::json;

namespace {

constexpr std::size_t kLightBrightnessByte = 1;
constexpr std::size_t kLightSpeedByte = 2;
constexpr std::uint8_t kTopLightLevel = 4;

// Each entry names a JSON key and the record byte it fills; bytes 8 to 10 have no key here.
constexpr RecordKey kLightInfoKeys[] = {
    {"SelectItem", 0},   {"Light", 1},   {"Speed", 2},        {"Fx", 3},
    {"MultiColor", 4, true}, {"Red", 5}, {"Green", 6},        {"Blue", 7},
    {"ZZCCLedMode", 11}, {"CustomGroup", 12}, {"OldLedmode", 13},
};

constexpr RecordKey kAudioLightKeys[] = {
    {"AudioMode", 0}, {"BkColorR", 1}, {"BkColorG", 2}, {"BkColorB", 3},
    {"FgColorR", 4},  {"FgColorG", 5}, {"FgColorB", 6}, {"7ColorFlags", 7, true},
};
// Not in the key table: ReadAudioLightInfo sets it to 1 for any section it finds, and
// WriteAudioLightInfo stores it as "ColorTypeFlags".
constexpr std::size_t kColourTypeByte = 8;

constexpr RecordKey kLightListKeys[] = {
    {"LEDREGMode", 0},         {"LEDBrightness", 1},       {"LEDSpeed", 2},
    {"LEDDirection", 3, true}, {"LEDMultiColor", 4, true}, {"red", 5},
    {"green", 6},              {"blue", 7},
};
// Set by LightListOf for each zone entry that is an object; it has no key in kLightListKeys.
constexpr std::size_t kZoneInUseByte = 10;

// The largest value that fits in three bytes; key codes are held to 0..kLargestCode before they
// are unpacked.
constexpr int kLargestCode = 0xFFFFFF;

// Stores the section as "Device"[index] of the document read from path, or of a
// new one with the profile's name and id when there was none to read. A file
// that could not be read is never replaced.
bool StoreDeviceSection(UserDocument read, const QString& path, Json::ArrayIndex index, const Json::Value& section)
{
    // Returns false before any write when MayBeReplaced refuses, so that file stays as it is.
    if (!read.MayBeReplaced())
        return false;
    // Any state other than Read that MayBeReplaced allowed starts from a fresh document rather
    // than from what was partly read.
    Json::Value document =
        read.state == UserDocument::State::Read ? std::move(read.document) : EmptyProfileDocument(path);
    // Only this one slot is replaced; every other key and every other device's section is written
    // back as it was read.
    ElementToWrite(MemberToWrite(document, "Device"), index) = section;
    return WriteJsonFile(path, document);
}

}  // namespace

bool CBasicProfiledata::Save()
{
    // Saves to the document path set last; with none set, SaveDeviceSection returns false without
    // touching the disk.
    return SaveDeviceSection(m_section, m_documentPath);
}

bool CBasicProfiledata::SaveDeviceSection(const Json::Value& section, const QString& path)
{
    // Parses the target afresh on every save, so changes made to the file since loading survive
    // everywhere except this device's slot.
    return !path.isEmpty() && StoreDeviceSection(ParseUserDocument(path), path, m_deviceIndex, section);
}

bool CBasicProfiledata::WriteDocument(const Json::Value& document, const QString& path)
{
    return WriteJsonFile(path, document);
}

void CBasicProfiledata::SetDocumentPath(const QString& path)
{
    // An empty path keeps the earlier one, so Save keeps its target.
    if (!path.isEmpty())
        m_documentPath = path;
}

void CBasicProfiledata::SetDefaultDocumentPath(const QString& path)
{
    if (!path.isEmpty())
        m_defaultDocumentPath = path;
}

void CBasicProfiledata::SetDeviceIndex(int index)
{
    // A negative index falls to device 0 instead of wrapping round as an unsigned value.
    m_deviceIndex = index < 0 ? 0 : static_cast<Json::ArrayIndex>(index);
}

Json::Value CBasicProfiledata::LoadDeviceSection(const QString& path)
{
    UserDocument read = ParseUserDocument(path);
    // When the user document has no object at this slot, the section comes from the default
    // document and is written into the user document at once, so the next load finds it there. A
    // failed write is ignored, and the section stays in memory. When neither document has one,
    // m_section stays null and nothing is written.
    if (!TakeDeviceSection(read.document) && TakeDeviceSection(ParseJsonFile(m_defaultDocumentPath)))
        StoreDeviceSection(std::move(read), path, m_deviceIndex, m_section);
    return m_section;
}

bool CBasicProfiledata::TakeDeviceSection(const Json::Value& document)
{
    // A slot that is missing or not an object (a number, say) clears m_section to null, so every
    // read then falls back to zeros.
    const Json::Value& section = Element(Member(document, "Device"), m_deviceIndex);
    m_section = section.isObject() ? section : Json::Value();
    return !m_section.isNull();
}

Json::Value CBasicProfiledata::WithDeviceSection(Json::Value document) const
{
    // The caller's document is taken by value, and the current section is placed in it before it
    // is returned.
    ElementToWrite(MemberToWrite(document, "Device"), m_deviceIndex) = m_section;
    return document;
}

LightSettings CBasicProfiledata::ReadLightInfo() const
{
    LightSettings light{};
    ReadRecordKeys(Member(m_section, "LightInfo"), kLightInfoKeys, light);
    // Documents come from anywhere; every device takes brightness and speed 0..4 only.
    for (const std::size_t level : {kLightBrightnessByte, kLightSpeedByte})
        light[level] = std::min(light[level], kTopLightLevel);
    return light;
}

void CBasicProfiledata::WriteLightInfo(const LightSettings& light)
{
    WriteRecordKeys(MemberToWrite(m_section, "LightInfo"), kLightInfoKeys, light);
}

AudioLightSettings CBasicProfiledata::ReadAudioLightInfo() const
{
    AudioLightSettings audio{};
    const Json::Value& section = Member(m_section, "AudioLightInfo");
    // Without an object section the whole record, byte 8 included, stays zero; with one, byte 8 is
    // forced to 1 whatever the file holds.
    if (!section.isObject())
        return audio;
    ReadRecordKeys(section, kAudioLightKeys, audio);
    audio[kColourTypeByte] = 1;
    return audio;
}

void CBasicProfiledata::WriteAudioLightInfo(const AudioLightSettings& audio)
{
    Json::Value& section = MemberToWrite(m_section, "AudioLightInfo");
    WriteRecordKeys(section, kAudioLightKeys, audio);
    // Byte 8 has no entry in kAudioLightKeys, so it is written under its own key, which the read
    // above never looks at.
    section["ColorTypeFlags"] = int(audio[kColourTypeByte]);
}

std::vector<LightSettings> CBasicProfiledata::ReadLightList() const
{
    return LightListOf(m_section);
}

std::vector<LightSettings> CBasicProfiledata::ReadDefaultLightList() const
{
    if (m_defaultDocumentPath.isEmpty())
        return {};
    return LightListOf(Element(Member(ParseJsonFile(m_defaultDocumentPath), "Device"), m_deviceIndex));
}

std::vector<LightSettings> CBasicProfiledata::LightListOf(const Json::Value& section)
{
    const Json::Value& list = Member(section, "LightList");
    // One zero record per element of the list; elements that are not objects stay all zero, byte
    // 10 included, and so read as unused zones.
    std::vector<LightSettings> zones(SizeOf(list), LightSettings{});
    for (Json::ArrayIndex i = 0; i < zones.size(); ++i) {
        const Json::Value& zone = list[i];
        if (!zone.isObject())
            continue;
        ReadRecordKeys(zone, kLightListKeys, zones[i]);
        zones[i][kZoneInUseByte] = 1;
    }
    return zones;
}

std::vector<KeyListEntry> CBasicProfiledata::ReadKeyList() const
{
    const Json::Value& list = Member(m_section, "KeyList");
    // Entry i stands for key i; IntIn keeps both codes within 0..kLargestCode before
    // UnpackFunctionCode sees them.
    std::vector<KeyListEntry> keys(SizeOf(list));
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
        keys[i].key = static_cast<std::uint16_t>(i);
        keys[i].current = UnpackFunctionCode(IntIn(Member(list[i], "Assignment"), 0, kLargestCode));
        keys[i].factory = UnpackFunctionCode(IntIn(Member(list[i], "DefaultAssignment"), 0, kLargestCode));
    }
    return keys;
}

void CBasicProfiledata::WriteKeyAssignments(const std::vector<KeyListEntry>& keys)
{
    Json::Value& list = MemberToWrite(m_section, "KeyList");
    // Writes one element per given key, in order, creating those that are missing; later entries
    // and every "DefaultAssignment" stay as they were.
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i)
        MemberToWrite(ElementToWrite(list, i), "Assignment") = PackFunctionCode(keys[i].current);
}
