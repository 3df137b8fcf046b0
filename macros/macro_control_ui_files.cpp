// The editor's file operations: deleting with the key bindings that follow,
// saving, importing and exporting.
#include "macros/macro_control_ui.h"

#include "macros/macro_rebinding.h"
#include "profiles/basic_profile_data.h"
#include "profiles/json_file.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

using namespace q31::macros;

namespace {

// True as soon as one profile document gives a device section with a key bound to the macro at
// this position. A document that does not parse into a device section counts as not binding it,
// and the search stops at the first match.
bool AnyProfileBindsMacro(const QStringList& documents, int macro)
{
    return std::any_of(documents.begin(), documents.end(), [macro](const QString& path) {
        CBasicProfiledata profile;
        return profile.TakeDeviceSection(ParseJsonFile(path)) && AnyKeyBoundTo(profile.ReadKeyList(), macro);
    });
}

}  // namespace

void CMacroControlUI::DeleteMacro()
{
    // Noted first: what follows changes the selection.
    const int position = GetSelectedMacro();
    // A cancelled first question, no selected macro or no storage all end here with nothing
    // changed.
    if (!m_prompts.confirm(QStringLiteral("message_text_4")) || position < 0 || !m_storage)
        return;
    const QStringList documents = ProfileDocumentsOf(m_storage->Files().Path());
    // The second question is asked only when some profile binds the macro; cancelling it leaves
    // the list, the files and the profiles as they were.
    if (AnyProfileBindsMacro(documents, position) && !m_prompts.confirm(QStringLiteral("message_text_2")))
        return;
    const MacroDeletion deletion = m_storage->DeleteMacro(position, documents);
    // A failed file is reported before anything else. A negative position then means the storage
    // removed nothing, so the list is left as it is.
    if (!deletion.failedFile.isEmpty())
        emit MacroFileFailed(deletion.failedFile);
    if (deletion.position < 0)
        return;
    QListWidget* list = NameList();
    {
        // Keeps the list's own signals from firing while the item is taken out, before the names
        // and rows have caught up.
        const QSignalBlocker quiet(list);
        delete list->takeItem(position);
    }
    m_names.removeAt(position);
    RemoveAllRows();
    // After a deletion the first macro is selected and shown; with no macro left, the tools are
    // switched off.
    if (list->count() > 0) {
        SelectMacroRow(0);
    } else {
        EnableMacroTools(false);
    }
    emit MacroDeleted(position);
    emit MacroNamesChanged();
}

void CMacroControlUI::SaveMacro()
{
    const int selected = GetSelectedMacro();
    if (selected < 0 || !m_storage)
        return;
    std::vector<EditorRow> rows = m_events.Rows();
    // The storage may rewrite the rows in the vector it is given. The model takes them only when
    // the save succeeded.
    if (m_storage->SaveMacro(selected, rows))
        m_events.Update(rows);
}

void CMacroControlUI::ExportMacro()
{
    const int selected = GetSelectedMacro();
    if (selected < 0 || !m_storage)
        return;
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString target = m_prompts.saveFilePath();
    if (!target.isEmpty())
        m_storage->ExportMacro(selected, target);
}

QString CMacroControlUI::ImportMacro()
{
    if (!m_storage)
        return {};
    const QString source = m_prompts.openFilePath();
    if (source.isEmpty())
        return {};
    const ImportedMacro imported = m_storage->ImportMacro(source);
    // An empty name means nothing was imported, and the list stays as it is.
    if (imported.name.isEmpty())
        return {};
    // The imported macro is the newest entry of the list, so it is appended, selected and shown.
    AppendNewestMacro();
    if (imported.cut)
        emit MacroEventsCut(source);
    return imported.name;
}
