/*
 * Carries out the user's operations on a device's macros through MacroFolder. Each operation reads
 * the list afresh, changes it in memory and writes it back, so no list is held between calls. A
 * position is both an index into the list and the macro number keys are bound to. That is why
 * deleting rebinds the profile documents first and removes the macro's file last. Importing
 * combines adding a macro, copying the source over its new file and cutting the events to the
 * device limit, and it deletes the added macro again when a step fails.
 */
#include "macros/macro_storage.h"

#include "macros/macro_event.h"
#include "macros/macro_limits.h"
#include "macros/macro_rebinding.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace q31::macros {

namespace {

bool NameTaken(const std::vector<MacroEntry>& entries, const QString& name)
{
    return std::any_of(entries.begin(), entries.end(), [&](const MacroEntry& entry) {
        // Letter case is ignored, so an existing "Macro_1" blocks "macro_1".
        return entry.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

const MacroEntry* EntryAt(const std::vector<MacroEntry>& entries, int position)
{
    // Any position outside the list gives null, so callers need no separate bounds check.
    if (position < 0 || position >= static_cast<int>(entries.size()))
        return nullptr;
    return &entries[static_cast<std::size_t>(position)];
}

}  // namespace

QString NextMacroName(const std::vector<MacroEntry>& entries)
{
    // Names are tried from macro_1 upward. With macro_1 and MACRO_3 taken, the result is macro_2.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("macro_%1").arg(n);
        if (!NameTaken(entries, name))
            return name;
    }
}

int DelayOf(const Json::Value& delay)
{
    long long number = 0;
    // Strings are trimmed and read as decimal numbers: " 12 " gives 12, "abc" gives 0 and "70000"
    // is clamped to 65535.
    if (delay.isString()) {
        bool ok = false;
        number = QString::fromStdString(delay.asString()).trimmed().toLongLong(&ok);
        if (!ok)
            return 0;
    } else if (delay.isInt64()) {
        number = delay.asInt64();
    } else if (delay.isUInt64()) {
        return kMaxDelay;
    }
    return static_cast<int>(std::clamp<long long>(number, 0, kMaxDelay));
}

std::vector<MacroEntry> MacroStorage::LoadMacroList() const
{
    return m_files.ReadList();
}

QString MacroStorage::AddMacro() const
{
    std::vector<MacroEntry> entries = m_files.ReadList();
    // A full list returns empty before anything is written.
    if (entries.size() >= static_cast<std::size_t>(kMaxMacros))
        return {};
    const QString name = NextMacroName(entries);
    // The new entry goes last, at the old list size. ImportMacro relies on this placement.
    entries.push_back({name, NewMacroGuid(m_files, entries)});
    return m_files.WriteList(entries) ? name : QString();
}

RenameResult MacroStorage::RenameMacro(int position, const QString& name) const
{
    std::vector<MacroEntry> entries = m_files.ReadList();
    // A blank name or a bad position gives position -1, while a taken name gives the position with
    // an empty name. The entry itself is compared too, so changing only the letter case of its own
    // name counts as taken.
    if (name.trimmed().isEmpty() || !EntryAt(entries, position))
        return {};
    if (NameTaken(entries, name))
        return {position, {}};
    entries[static_cast<std::size_t>(position)].name = name;
    // A failed write returns the same result as a bad position.
    if (!m_files.WriteList(entries))
        return {};
    return {position, name};
}

MacroDeletion MacroStorage::DeleteMacro(int position, const QStringList& profileDocuments) const
{
    std::vector<MacroEntry> entries = m_files.ReadList();
    const MacroEntry* entry = EntryAt(entries, position);
    if (!entry)
        return {};
    // Nothing is written until every profile document has been read and planned. An unreadable
    // document aborts the deletion with its path.
    const RebindPlan plan = PlanRebinding(profileDocuments, position);
    if (!plan.unreadable.isEmpty())
        return {-1, plan.unreadable, {}};
    if (const QString failed = StoreRebinding(plan.changes); !failed.isEmpty())
        return {-1, failed, {}};
    // The path is taken before erase invalidates entry.
    const auto path = m_files.MacroPath(entry->guid);
    entries.erase(entries.begin() + position);
    // When the list cannot be written, the rebound documents are put back, so the keys again match
    // the unchanged list.
    if (!m_files.WriteList(entries)) {
        UndoRebinding(plan.changes);
        return {-1, m_files.ConfigPath(), {}};
    }
    // The macro file is removed only after the list no longer names it. The result of the removal
    // is not checked.
    if (path)
        QFile::remove(*path);
    MacroDeletion deletion{position, {}, {}};
    for (const ProfileRebinding& change : plan.changes)
        deletion.rebound.append(change.path);
    return deletion;
}

Json::Value MacroStorage::LoadMacro(const QString& guid) const
{
    return m_files.ReadEvents(guid);
}

bool MacroStorage::SaveMacro(int position, std::vector<EditorRow>& rows) const
{
    const std::vector<MacroEntry> entries = m_files.ReadList();
    const MacroEntry* entry = EntryAt(entries, position);
    // An entry with an empty Guid has no file name, so nothing is written for it.
    if (!entry || entry->guid.isEmpty())
        return false;
    return m_files.WriteMacroDocument(entry->guid, MacroDocument(*entry, rows));
}

Json::Value MacroDocument(const MacroEntry& entry, std::vector<EditorRow>& rows)
{
    Json::Value document(Json::objectValue);
    document["MacroName"] = entry.name.toStdString();
    document["Guid"] = entry.guid.toStdString();
    Json::Value events(Json::arrayValue);
    for (EditorRow& row : rows) {
        // The delay is normalised before the end check, so the first row without event text also
        // shows its stored delay. An empty field becomes "0" and "99999" becomes "65535".
        if (row.delay.isEmpty())
            row.delay = QStringLiteral("0");
        const int delay = DelayOf(Json::Value(row.delay.toStdString()));
        row.delay = QString::number(delay);
        // The first row with empty event text ends the macro, and the rows after it are neither
        // saved nor changed.
        if (row.eventText.empty())
            break;
        Json::Value event = ParseJsonText(row.eventText);
        // Text that is not a JSON object is skipped without ending the list.
        if (!event.isObject())
            continue;
        // The delay is stored as a decimal string, the form DelayOf reads back.
        event["Delay"] = std::to_string(delay);
        // The row's text is rewritten from the stored event, so the editor shows what was saved.
        row.eventText = EventText(event);
        events.append(event);
    }
    document["Events"] = events;
    document["Version"] = kMacroFileVersion;
    return document;
}

bool MacroStorage::ExportMacro(int position, const QString& target) const
{
    const std::vector<MacroEntry> entries = m_files.ReadList();
    const MacroEntry* entry = EntryAt(entries, position);
    // The file's bytes are exported as they stand. A position without an entry, or a Guid that is
    // not plain, fails.
    const auto path = entry ? m_files.MacroPath(entry->guid) : std::nullopt;
    return path && ReplaceWithCopy(*path, target);
}

ImportedMacro MacroStorage::ImportMacro(const QString& source) const
{
    // A source that is not a regular file, or a full list, stops the import before any entry is
    // added.
    if (!QFileInfo(source).isFile() || m_files.ReadList().size() >= static_cast<std::size_t>(kMaxMacros))
        return {};
    const QString name = AddMacro();
    if (name.isEmpty())
        return {};
    const std::vector<MacroEntry> entries = m_files.ReadList();
    // AddMacro appended the new entry, so it is the last one. The list is read again to learn the
    // Guid it was given.
    const int position = static_cast<int>(entries.size()) - 1;
    const auto path = entries.empty() ? std::nullopt : m_files.MacroPath(entries.back().guid);
    if (!path || !ReplaceWithCopy(source, *path)) {
        // The added entry is deleted again, so a failed copy leaves no empty macro behind.
        DeleteMacro(position);
        return {};
    }
    Json::Value document = ParseJsonFile(*path);
    Json::Value events = json::Member(document, "Events");
    // A file within the limit, or one whose Events is not an array, is kept exactly as copied,
    // with cut false.
    if (!CutToMacroSize(events))
        return {name, false};
    document["Events"] = events;
    // Only a cut document is rewritten. If that write fails, the added macro is removed again.
    if (!m_files.WriteMacroDocument(entries.back().guid, document)) {
        DeleteMacro(position);
        return {};
    }
    return {name, true};
}

bool CutToMacroSize(Json::Value& events)
{
    // Exactly 8154 events are not cut. With 8155, the first 8154 are kept and the result is true.
    if (!events.isArray() || events.size() <= static_cast<Json::ArrayIndex>(kMaxMacroEvents))
        return false;
    events.resize(static_cast<Json::ArrayIndex>(kMaxMacroEvents));
    return true;
}

}  // namespace q31::macros
