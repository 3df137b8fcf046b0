#pragma once
// The operations on a device's macros: the list in "macro.config" and the
// macro files beside it. Positions are macro numbers, as keys are bound to them.
#include "macros/macro_files.h"

#include <QString>
#include <QStringList>
#include <json/value.h>

#include <string>
#include <vector>

namespace q31::macros {

// One row of the macro editor: the delay field and the event's JSON text.
struct EditorRow {
    QString delay;
    std::string eventText;
};

struct MacroDeletion {
    int position = -1;   // -1: nothing was deleted
    QString failedFile;  // set when a file could not be read or written; every file is then as it was
    QStringList rebound; // profile documents whose keys changed
};

struct ImportedMacro {
    QString name;      // empty: nothing was imported
    bool cut = false;  // the file held more events than one macro can; the rest were dropped
};

struct RenameResult {
    int position = -1;  // -1: a blank name or no such macro
    QString name;       // empty: the name is taken (the caller says "message_text_5")
};

class MacroStorage {
public:
    explicit MacroStorage(QString folder) : m_files(std::move(folder)) {}

    const MacroFolder& Files() const { return m_files; }

    std::vector<MacroEntry> LoadMacroList() const;
    // The new macro's name; empty when the list is full or could not be written.
    QString AddMacro() const;
    RenameResult RenameMacro(int position, const QString& name) const;
    // Rebinds the keys of the profile documents first (the macro numbers they
    // hold move down), then removes the entry and its file. All or nothing: when a
    // document or the list cannot be read or stored, every file stays as it was.
    MacroDeletion DeleteMacro(int position, const QStringList& profileDocuments = {}) const;
    // Writes the repair of entries that shared a Guid (see MacroFolder::ReadList).
    bool StoreRepairs() const { return m_files.StoreRepairs(); }
    Json::Value LoadMacro(const QString& guid) const;
    // Writes the macro file of that position from the editor's rows, and puts
    // the stored delays and event texts back into the rows.
    bool SaveMacro(int position, std::vector<EditorRow>& rows) const;
    bool ExportMacro(int position, const QString& target) const;
    // The new macro's name, or empty (a full list or an unreadable source
    // changes nothing). A file of more events than one macro can hold is kept
    // cut to the first ones.
    ImportedMacro ImportMacro(const QString& source) const;

private:
    MacroFolder m_files;
};

// The macro file of that entry from the editor's rows, which get the stored
// delays and event texts back.
Json::Value MacroDocument(const MacroEntry& entry, std::vector<EditorRow>& rows);
// "macro_n" with the smallest n >= 1 that no name has (letter case ignored).
QString NextMacroName(const std::vector<MacroEntry>& entries);
// A stored delay: a decimal number clamped to 0-65535; anything else is 0.
int DelayOf(const Json::Value& delay);
// Keeps the first kMaxMacroEvents events, the most one macro can hold on a
// device; true when any were dropped.
bool CutToMacroSize(Json::Value& events);

}  // namespace q31::macros
