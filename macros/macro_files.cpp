/*
 * Reads and writes a device's macro list, kept in a config file in the folder, and the event file
 * of each macro beside it. ReadList parses the list and gives an entry whose Guid repeats an
 * earlier one a fresh Guid from NewMacroGuid, keeping the old one in copyOf. WriteList then makes
 * the file copies those entries are owed before it rewrites the list, and StoreRepairs runs the
 * two in turn. Until its copy exists, a repaired entry reads its events from the shared file.
 * Every file path goes through MacroPath, which refuses a Guid that is not a plain file name.
 */
#include "macros/macro_files.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_id.h"
#include "profiles/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace q31::macros {

using namespace q31::json;

bool IsPlainGuid(const QString& guid)
{
    // Empty text, either slash, ".." and NUL are all refused, so a Guid taken from the list can
    // only name a file directly inside the folder: "abc" passes, while "../x" and "a/b" fail.
    return !guid.isEmpty() && !guid.contains(QLatin1Char('/')) && !guid.contains(QLatin1Char('\\')) &&
           !guid.contains(QLatin1String("..")) && !guid.contains(QChar(0));
}

QString NewMacroGuid(const MacroFolder& files, const std::vector<MacroEntry>& entries)
{
    // Unique within the process (see MakeTimestampId); checked against the list and the folder.
    for (;;) {
        // Retries until the id is neither in the list nor on disk. The disk check also catches a
        // file left behind by an entry that is no longer listed.
        const QString guid = MakeTimestampId();
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const MacroEntry& entry) { return entry.guid == guid; });
        if (!listed && !QFileInfo::exists(*files.MacroPath(guid)))
            return guid;
    }
}

QString MacroFolder::ConfigPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("macro.config"));
}

std::optional<QString> MacroFolder::MacroPath(const QString& guid) const
{
    if (!IsPlainGuid(guid))
        return std::nullopt;
    return QDir(m_folder).filePath(guid + QStringLiteral(".mac"));
}

std::vector<MacroEntry> MacroFolder::ReadList() const
{
    const Json::Value document = ParseJsonFile(ConfigPath());
    const Json::Value& list = Member(document, "MacroInfo");
    std::vector<MacroEntry> entries(SizeOf(list));
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i)
        entries[i] = {TextOf(Member(list[i], "MacroName")), TextOf(Member(list[i], "Guid")), {}};
    // Entries with an empty Guid are skipped, so several of them never count as duplicates. For
    // Guids A, A, A the first keeps A, and the second and third each get a new Guid with copyOf
    // set to A.
    QSet<QString> seen;
    for (MacroEntry& entry : entries) {
        if (entry.guid.isEmpty())
            continue;
        if (seen.contains(entry.guid)) {
            entry.copyOf = entry.guid;
            // NewMacroGuid is given the whole vector, including Guids already handed out in this
            // loop, so two repairs never get the same new Guid.
            entry.guid = NewMacroGuid(*this, entries);
        }
        seen.insert(entry.guid);
    }
    return entries;
}

bool MacroFolder::WriteList(const std::vector<MacroEntry>& entries) const
{
    for (const MacroEntry& entry : entries) {
        // Only repaired entries have a source. An existing target is never overwritten, so a copy
        // made by an earlier write, or a file saved since then, is kept. A failing copy returns
        // before the list changes, so the duplicate stays on disk and the next ReadList repairs it
        // again.
        const auto from = entry.copyOf.isEmpty() ? std::nullopt : MacroPath(entry.copyOf);
        const auto to = MacroPath(entry.guid);
        // A file that is not there gives the copy nothing: both stay macros without events.
        if (from && to && QFileInfo::exists(*from) && !QFileInfo::exists(*to) && !ReplaceWithCopy(*from, *to))
            return false;
    }
    UserDocument read = ParseUserDocument(ConfigPath());
    // When the existing file cannot be read and must not be replaced, nothing is written.
    if (!read.MayBeReplaced())
        return false;
    // Only a document read in full keeps its other members. Any other state that may be replaced
    // starts from an empty object.
    Json::Value document = read.state == UserDocument::State::Read ? std::move(read.document)
                                                                   : Json::Value(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (const MacroEntry& entry : entries) {
        Json::Value item(Json::objectValue);
        item["MacroName"] = entry.name.toStdString();
        item["Guid"] = entry.guid.toStdString();
        list.append(item);
    }
    // The whole array is replaced, so the order written is the order of entries, which is the
    // macro numbering.
    document["MacroInfo"] = list;
    return WriteJsonFile(ConfigPath(), document);
}

bool MacroFolder::StoreRepairs() const
{
    const std::vector<MacroEntry> entries = ReadList();
    // ReadList repairs only in memory. The list is written back only when some entry carries
    // copyOf, so a list without duplicates is never rewritten.
    const bool repaired =
        std::any_of(entries.begin(), entries.end(), [](const MacroEntry& entry) { return !entry.copyOf.isEmpty(); });
    return !repaired || WriteList(entries);
}

Json::Value MacroFolder::ReadEvents(const MacroEntry& entry) const
{
    const auto own = MacroPath(entry.guid);
    // The entry reads its own file once that file exists, and the copyOf file before then. A Guid
    // that is not a plain name counts as having no file of its own.
    const bool owed = !entry.copyOf.isEmpty() && !(own && QFileInfo::exists(*own));
    return ReadEvents(owed ? entry.copyOf : entry.guid);
}

Json::Value MacroFolder::ReadEvents(const QString& guid) const
{
    Json::Value events(Json::arrayValue);
    const auto path = MacroPath(guid);
    if (!path)
        return events;
    Json::Value document = ParseJsonFile(*path);
    // A document that is not an object, or that has no Events array, yields an empty array rather
    // than an error.
    if (!document.isObject() || !document["Events"].isArray())
        return events;
    Json::Value& stored = document["Events"];
    // Moved, not copied: a long macro is thousands of objects.
    for (Json::Value& event : stored) {
        // Elements that are not objects are dropped, so every event a caller gets is an object.
        if (event.isObject())
            events.append(std::move(event));
    }
    return events;
}

bool MacroFolder::WriteMacroDocument(const QString& guid, const Json::Value& document) const
{
    const auto path = MacroPath(guid);
    // A Guid that is not plain fails without touching any file.
    return path && WriteJsonFile(*path, document);
}

bool ReplaceWithCopy(const QString& source, const QString& target)
{
    // Any status other than Read, a missing source included, fails before the target is touched.
    const FileContent content = ReadDocumentFile(source);
    if (content.status != FileContent::Status::Read)
        return false;
    return WriteFileSafely(target, QByteArray::fromStdString(content.bytes));
}

}  // namespace q31::macros
