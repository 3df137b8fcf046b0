/*
 * Keeps key bindings in step with the macro numbering, which all profiles of a device share.
 * Deleting a macro takes two steps. PlanRebinding reads each profile document, applies
 * RebindAfterDelete to its key list in memory and keeps the original bytes. StoreRebinding then
 * writes every changed document and, when one fails, uses UndoRebinding to restore those already
 * written. KeyTableCode and DropDanglingMacroBindings handle bindings to numbers past the end of
 * the list.
 */
#include "macros/macro_rebinding.h"

#include "keys/function_types.h"
#include "profiles/basic_profile_data.h"
#include "profiles/json_file.h"
#include "profiles/profile_list_file.h"
#include "profiles/safe_file.h"

#include <algorithm>

namespace q31::macros {

namespace {

bool BoundToMacro(const FunctionCode& code, int macro)
{
    return keys::IsMacroType(code.type) && code.data1 == macro;
}

}  // namespace

bool AnyKeyBoundTo(const std::vector<KeyListEntry>& keys, int macro)
{
    return std::any_of(keys.begin(), keys.end(), [&](const KeyListEntry& key) { return BoundToMacro(key.current, macro); });
}

bool RebindAfterDelete(std::vector<KeyListEntry>& keys, int deleted)
{
    bool changed = false;
    for (KeyListEntry& key : keys) {
        // Keys on macros below the deleted number are untouched. With macro 2 deleted, a key on 1
        // stays, a key on 2 gets its factory code back and a key on 5 becomes 4.
        if (!keys::IsMacroType(key.current.type) || key.current.data1 < deleted)
            continue;
        if (key.current.data1 == deleted)
            key.current = key.factory;
        else
            --key.current.data1;
        changed = true;
    }
    return changed;
}

bool IsDanglingMacro(const FunctionCode& code, int macroCount)
{
    return keys::IsMacroType(code.type) && code.data1 >= macroCount;
}

FunctionCode KeyTableCode(const KeyListEntry& key, int macroCount, std::vector<int>& usedMacros)
{
    // A dangling macro falls back to the factory code and never takes a slot.
    if (IsDanglingMacro(key.current, macroCount))
        return key.factory;
    FunctionCode code = key.current;
    if (keys::IsMacroType(code.type)) {
        // Slots are given out in order of first use. For keys on macros 7, 3 and 7, the slots are
        // 0, 1 and 0, and usedMacros becomes {7, 3}.
        auto slot = std::find(usedMacros.begin(), usedMacros.end(), code.data1);
        if (slot == usedMacros.end())
            slot = usedMacros.insert(slot, code.data1);
        code.data1 = std::uint8_t(slot - usedMacros.begin());
    }
    return code;
}

bool DropDanglingMacroBindings(std::vector<KeyListEntry>& keys, int macroCount)
{
    bool changed = false;
    for (KeyListEntry& key : keys) {
        if (IsDanglingMacro(key.current, macroCount)) {
            key.current = key.factory;
            changed = true;
        }
    }
    return changed;
}

QStringList ProfileDocumentsOf(const QString& folder)
{
    const ProfileListFile list(folder, QString());
    QStringList documents;
    for (const ProfileEntry& entry : ProfileListFile::Entries(ParseJsonFile(list.ListPath())))
        documents.append(list.DocumentPath(entry.id));
    // The first occurrence is kept, so a document listed under two entries is planned and stored
    // once.
    documents.removeDuplicates();
    return documents;
}

RebindPlan PlanRebinding(const QStringList& documents, int deleted)
{
    RebindPlan plan;
    for (const QString& path : documents) {
        FileContent content = ReadDocumentFile(path);
        // A missing document has no keys to follow. A document that exists but cannot be read ends
        // the plan at once with its path, and the caller then stores nothing.
        if (content.status == FileContent::Status::Missing)
            continue;
        if (content.status != FileContent::Status::Read) {
            plan.unreadable = path;
            return plan;
        }
        const Json::Value document = ParseJsonText(content.bytes);
        CBasicProfiledata profile;
        // Documents without a device section, and documents whose keys bind no macro at or after
        // the deleted one, are left out of the plan.
        if (!profile.TakeDeviceSection(document))
            continue;
        std::vector<KeyListEntry> keys = profile.ReadKeyList();
        if (!RebindAfterDelete(keys, deleted))
            continue;
        profile.WriteKeyAssignments(keys);
        // The original bytes are kept so UndoRebinding can write them back exactly as they were,
        // not a reserialised copy.
        plan.changes.push_back({path, std::move(content.bytes), profile.WithDeviceSection(document)});
    }
    return plan;
}

QString StoreRebinding(const std::vector<ProfileRebinding>& changes)
{
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // On failure the first i changes, the ones already written, are undone and the failing
        // path is returned. An empty result means every change was stored.
        if (!WriteJsonFile(changes[i].path, changes[i].after)) {
            UndoRebinding({changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(i)});
            return changes[i].path;
        }
    }
    return {};
}

void UndoRebinding(const std::vector<ProfileRebinding>& changes)
{
    // Writes each document's saved bytes back in turn. Nothing is returned.
    for (const ProfileRebinding& change : changes)
        WriteFileSafely(change.path, QByteArray::fromStdString(change.before));
}

}  // namespace q31::macros
