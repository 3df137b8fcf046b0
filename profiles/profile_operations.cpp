/*
 * Carries out each profile action against the list file and the per-profile documents through
 * ProfileListFile. Add, copy, import, delete and select run inside ChangeList, whose callback
 * edits the list as just read and returns false to decline. AddProfile is the shared path for add,
 * copy and import: each passes a plan that picks the name and the document body. Rename, reset and
 * export read the list with Load first. Every outcome carries the list to show, taken from
 * ChangeList or from a fresh load.
 */
#include "profiles/profile_operations.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_fit.h"
#include "profiles/profile_id.h"
#include "profiles/profile_text.h"

#include <QFile>
#include <QSet>

#include <optional>

namespace q31 {
namespace {

// Device kind number for headsets; only Reset checks it.
constexpr int kHeadsetKind = 7;
// A headset's own equaliser curves, which survive a reset.
constexpr const char* kHeadsetOwnKeys[] = {"CustomEQNameInfo", "CustomEQHzValueInfo"};

int EntryCount(const Json::Value& list)
{
    return static_cast<int>(json::SizeOf(json::Member(list, "profilelist")));
}

// Every action checks its index here first: -1, or an index at or past the count, makes the action
// Unchanged.
bool NamesEntry(const Json::Value& list, int index)
{
    return index >= 0 && index < EntryCount(list);
}

// Builds every entry to pick one; callers check the index with NamesEntry first.
ProfileEntry EntryAt(const Json::Value& list, int index)
{
    return ProfileListFile::Entries(list)[static_cast<std::size_t>(index)];
}

// Passed with the folder to MakeFreeProfileId whenever a new id is chosen.
QSet<QString> IdsOf(const Json::Value& list)
{
    QSet<QString> ids;
    for (const ProfileEntry& entry : ProfileListFile::Entries(list))
        ids.insert(entry.id);
    return ids;
}

// The first of base, then each next name, that no profile has.
template <typename Next>
QString FirstFreeName(QString name, const QStringList& names, Next next)
{
    // next gets the name just tried. With "profile1" and "profile2" taken, FreeAddName tries
    // profile1, then profile2, and returns profile3.
    while (IsNameTaken(names, name))
        name = next(name);
    return name;
}

}  // namespace

// What a plan hands AddProfile: the new document's name and body, and whether the list selects it.
struct ProfileOperations::NewProfile {
    QString name;
    Json::Value document;
    bool selectIt = false;
};

ProfileOperations::ProfileOperations(const QString& userFolder, const QString& defaultDocument, int deviceKind)
    : m_files(userFolder, defaultDocument), m_folder(userFolder), m_defaultDocument(defaultDocument),
      m_deviceKind(deviceKind)
{
}

Json::Value ProfileOperations::Load() const
{
    return m_files.LoadOrCreate();
}

ProfileOutcome ProfileOperations::WriteFailed(const QString& file) const
{
    // Reloads from disk, so the reported list is what is stored, not what the failed step meant to
    // store.
    return {ProfileOutcome::Status::WriteFailed, Load(), {}, file};
}

// The document goes first and the entry after it, so the list never names a
// file that is not there; when the list cannot be written the document goes again.
template <typename Plan>
ProfileOutcome ProfileOperations::AddProfile(Plan plan) const
{
    QString written;  // the new document, once it is on disk
    QString failed;   // the new document that could not be written
    QString name;
    // The plan runs on the list as ChangeList read it, so names and the count are checked against
    // the latest file.
    const auto changed = m_files.ChangeList([&](Json::Value& list) {
        std::optional<NewProfile> profile = plan(list);
        // A plan that returns nothing declines the change, and nothing is written.
        if (!profile)
            return false;
        // Chosen inside the change, so it is checked against the ids of this very list.
        const QString id = MakeFreeProfileId(m_folder, IdsOf(list));
        const QString path = m_files.DocumentPath(id);
        // NamedProfileDocument gives the body the chosen name and id before it goes to disk.
        if (!WriteJsonFile(path, NamedProfileDocument(std::move(profile->document), profile->name, id))) {
            failed = path;
            return false;
        }
        written = path;
        name = profile->name;
        Json::Value& entries = json::MemberToWrite(list, "profilelist");
        entries.append(NewProfileEntry(name, id));
        // The new entry is last, so its index is the size less one: three entries before the
        // append give a profileselect of 3.
        if (profile->selectIt)
            list["profileselect"] = static_cast<int>(entries.size()) - 1;
        return true;
    });
    // Stored means both the document and the list are on disk.
    if (changed.status == ProfileListFile::ChangeStatus::Stored)
        return {ProfileOutcome::Status::Done, changed.list, name, {}};
    // The callback declined after a failed document write, so this reports that file's failure
    // rather than Unchanged.
    if (!failed.isEmpty())
        return WriteFailed(failed);
    if (changed.status == ProfileListFile::ChangeStatus::Declined)
        return {ProfileOutcome::Status::Unchanged, changed.list, {}, {}};
    // The document was written but the list could not be stored; removing the document leaves no
    // file that no entry names.
    if (!written.isEmpty())
        QFile::remove(written);
    return WriteFailed(m_files.ListPath());
}

ProfileOutcome ProfileOperations::Add() const
{
    return AddProfile([&](const Json::Value& list) -> std::optional<NewProfile> {
        // The cap counts every entry, whatever added it, but only Add checks it.
        if (EntryCount(list) >= kMaxAddedProfiles)
            return std::nullopt;
        // The default document under the first free "profileN", selected for the next start.
        return NewProfile{FreeAddName(ProfileNames(list)), ParseJsonFile(m_defaultDocument), true};
    });
}

ProfileOutcome ProfileOperations::Copy(int selected) const
{
    return AddProfile([&](const Json::Value& list) -> std::optional<NewProfile> {
        if (!NamesEntry(list, selected))
            return std::nullopt;
        const ProfileEntry source = EntryAt(list, selected);
        // A document that is missing or does not parse is the empty document the device would read.
        return NewProfile{FreeCopyName(source.name, ProfileNames(list)),
                          ParseJsonFile(m_files.DocumentPath(source.id)), false};
    });
}

ProfileOutcome ProfileOperations::Import(const QString& path) const
{
    // Parsed before any list change, so a file that is no profile leaves the list untouched.
    Json::Value document = ParseJsonFile(path);
    if (!IsProfileDocument(document))
        return {ProfileOutcome::Status::NotAProfile, Load(), {}, path};
    // The file's base name becomes the profile's name; a blank one is refused like a document that
    // is no profile.
    const QString base = FileBaseName(path);
    if (IsBlankName(base))
        return {ProfileOutcome::Status::NotAProfile, Load(), {}, path};
    const Json::Value shipped = ParseJsonFile(m_defaultDocument);
    // The outcome's misfit field carries the part that does not fit.
    if (const std::optional<QString> misfit = ProfileMisfit(document, shipped))
        return {ProfileOutcome::Status::NotForThisDevice, Load(), {}, path, *misfit};
    // Done before AddProfile, so the document that is written already carries the shipped default
    // codes.
    document = WithShippedKeyDefaults(std::move(document), shipped);
    return AddProfile([&](const Json::Value& list) -> std::optional<NewProfile> {
        // The name is made free against the list read inside ChangeList, not against an earlier
        // load.
        return NewProfile{FreeImportName(base, ProfileNames(list)), document, false};
    });
}

ProfileOutcome ProfileOperations::Rename(int selected, const QString& name) const
{
    const Json::Value list = Load();
    // An empty name and an unknown index are checked before blankness, so both report Unchanged
    // rather than BlankName.
    if (name.isEmpty())
        return {ProfileOutcome::Status::Unchanged, list, {}, {}};
    if (!NamesEntry(list, selected))
        return {ProfileOutcome::Status::Unchanged, list, {}, {}};
    if (IsBlankName(name))
        return {ProfileOutcome::Status::BlankName, list, {}, {}};
    // selected is passed as except, so a profile may take its own name in other letter case.
    if (IsNameTaken(ProfileNames(list), name, selected))
        return {ProfileOutcome::Status::NameInUse, list, {}, {}};
    if (!m_files.RenameEntry(selected, name))
        return WriteFailed(m_files.ListPath());
    // Reloaded, so the outcome shows the renamed entry.
    return {ProfileOutcome::Status::Done, Load(), name, {}};
}

ProfileOutcome ProfileOperations::Delete(int selected) const
{
    QString id;
    const auto changed = m_files.ChangeList([&](Json::Value& list) {
        const int count = EntryCount(list);
        // With fewer than two entries the change is declined, and so is an unknown index.
        if (count < 2 || !NamesEntry(list, selected))
            return false;
        // Taken before the removal, so its document can be deleted once the list is stored.
        id = EntryAt(list, selected).id;
        Json::Value removed;
        list["profilelist"].removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
        // Whatever was selected before, the selection moves to the entry before the removed one:
        // removing index 2 of four selects 1, and removing index 0 selects the new first.
        list["profileselect"] = selected > 0 ? selected - 1 : 0;
        return true;
    });
    if (changed.status == ProfileListFile::ChangeStatus::Declined)
        return {ProfileOutcome::Status::Unchanged, changed.list, {}, {}};
    if (changed.status == ProfileListFile::ChangeStatus::Failed)
        return WriteFailed(m_files.ListPath());
    // Only now that no entry names it; a document that stays behind is harmless.
    QFile::remove(m_files.DocumentPath(id));
    return {ProfileOutcome::Status::Done, changed.list, {}, {}};
}

ProfileOutcome ProfileOperations::Reset(int selected) const
{
    const Json::Value list = Load();
    if (!NamesEntry(list, selected))
        return {ProfileOutcome::Status::Unchanged, list, {}, {}};
    const ProfileEntry entry = EntryAt(list, selected);
    const QString path = m_files.DocumentPath(entry.id);
    // Keeps a document that does not parse as ".bad" before the default replaces it.
    const UserDocument current = ParseUserDocument(path);
    // A document that may not be replaced stops the reset before anything is written.
    if (!current.MayBeReplaced())
        return WriteFailed(path);
    // Starts from the default document every time, under the entry's own name and id.
    Json::Value document = NamedProfileDocument(ParseJsonFile(m_defaultDocument), entry.name, entry.id);
    if (m_deviceKind == kHeadsetKind) {
        // The headset's keys come from the document as it was read; a key that is null there is
        // not copied, so the default's value stays.
        const Json::Value& own = json::Element(json::Member(current.document, "Device"), 0);
        Json::Value& section = json::ElementToWrite(json::MemberToWrite(document, "Device"), 0);
        for (const char* key : kHeadsetOwnKeys) {
            if (!json::Member(own, key).isNull())
                json::MemberToWrite(section, key) = own[key];
        }
    }
    if (!WriteJsonFile(path, document))
        return WriteFailed(path);
    // The list as read at the start: a reset changes no entry.
    return {ProfileOutcome::Status::Done, list, entry.name, {}};
}

ProfileOutcome ProfileOperations::Select(int index) const
{
    const auto changed = m_files.ChangeList([&](Json::Value& list) {
        // An unknown index declines; any index the list has is written, even the one already
        // selected.
        if (!NamesEntry(list, index))
            return false;
        list["profileselect"] = index;
        return true;
    });
    if (changed.status == ProfileListFile::ChangeStatus::Failed)
        return WriteFailed(m_files.ListPath());
    // Any status other than Stored or Failed, such as a declined unknown index, reports Unchanged
    // with the list as ChangeList saw it.
    const auto status = changed.status == ProfileListFile::ChangeStatus::Stored ? ProfileOutcome::Status::Done
                                                                                 : ProfileOutcome::Status::Unchanged;
    return {status, changed.list, {}, {}};
}

ProfileOutcome ProfileOperations::Export(int selected, const QString& target) const
{
    const Json::Value list = Load();
    if (!NamesEntry(list, selected))
        return {ProfileOutcome::Status::Unchanged, list, {}, {}};
    const QString path = m_files.DocumentPath(EntryAt(list, selected).id);
    // Parsed and then written again as JSON, so the target gets the document as WriteJsonFile
    // writes it, not a byte copy of the file.
    const Json::Value document = ParseJsonFile(path);
    // Writing "null" over the target would lose it for nothing.
    if (!document.isObject())
        return {ProfileOutcome::Status::NotAProfile, list, {}, path};
    // The failure names the target, and the list is reported as loaded, since no profile file
    // changed.
    if (!WriteJsonFile(target, document))
        return {ProfileOutcome::Status::WriteFailed, list, {}, target};
    return {ProfileOutcome::Status::Done, list, {}, {}};
}

QStringList ProfileNames(const Json::Value& list)
{
    QStringList names;
    // In entry order, so a name's position matches the index that IsNameTaken's except refers to.
    for (const ProfileEntry& entry : ProfileListFile::Entries(list))
        names << entry.name;
    return names;
}

bool IsNameTaken(const QStringList& names, const QString& name, int except)
{
    for (int i = 0; i < names.size(); ++i) {
        // Compared without letter case: "Profile1" counts as taken by "profile1".
        if (i != except && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString FreeAddName(const QStringList& names)
{
    // n holds the suffix; the callback ignores the name it is given and builds the next one from n
    // alone.
    int n = 1;
    return FirstFreeName(QStringLiteral("profile1"), names,
                         [&n](const QString&) { return QStringLiteral("profile") + QString::number(++n); });
}

QString FreeCopyName(const QString& of, const QStringList& names)
{
    // Each retry adds another " copy" to the name it is given: with "A copy" taken, the next try
    // is "A copy copy".
    return FirstFreeName(of + QStringLiteral(" copy"), names,
                         [](const QString& name) { return name + QStringLiteral(" copy"); });
}

QString FreeImportName(const QString& base, const QStringList& names)
{
    int n = 0;
    // Each try appends "(n)" to the name just tried: with "X" and "X(1)" taken, the tries are X,
    // X(1) and then X(1)(2).
    return FirstFreeName(base, names, [&n](const QString& name) {
        return name + QLatin1Char('(') + QString::number(++n) + QLatin1Char(')');
    });
}

bool IsProfileDocument(const Json::Value& document)
{
    // Only presence is checked, so any non-null value, even a number, passes; whether the document
    // fits the device is judged later by ProfileMisfit.
    return document.isObject() && !json::Member(document, "profilename").isNull() &&
           !json::Member(document, "profileUUID").isNull();
}

}  // namespace q31
