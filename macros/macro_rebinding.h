#pragma once
// Key bindings when a macro leaves the list: the macro list is shared by every
// profile of the device, so every profile's keys follow the new numbering.
#include "profiles/profile_records.h"

#include <QString>
#include <QStringList>
#include <json/value.h>

#include <string>
#include <vector>

namespace q31::macros {

// True when a key is bound (type 0x70 or 0x71) to that macro number.
bool AnyKeyBoundTo(const std::vector<KeyListEntry>& keys, int macro);

// Keys bound to the deleted macro get their default code back; keys bound to a
// later macro move down by one. True when any key changed.
bool RebindAfterDelete(std::vector<KeyListEntry>& keys, int deleted);

// True when the code runs a macro the list of macroCount macros does not have.
bool IsDanglingMacro(const FunctionCode& code, int macroCount);

// The code a key goes into the device's key table with: a macro the list of
// macroCount macros does not have gives way to the key's default code; a macro
// it has is named by its slot, its place in usedMacros, which it joins on first use.
FunctionCode KeyTableCode(const KeyListEntry& key, int macroCount, std::vector<int>& usedMacros);

// Keys bound to a macro the list does not have get their default code back.
// True when any key changed.
bool DropDanglingMacroBindings(std::vector<KeyListEntry>& keys, int macroCount);

// The profile documents listed in the folder's "ProfileList.ini".
QStringList ProfileDocumentsOf(const QString& folder);

// One profile document whose keys follow a deletion: its bytes before and its
// content after, so that the change can be taken back.
struct ProfileRebinding {
    QString path;
    std::string before;
    Json::Value after;
};

struct RebindPlan {
    std::vector<ProfileRebinding> changes;  // documents with a key bound to the deleted macro or a later one
    QString unreadable;                     // a document that exists but could not be read; nothing may be stored
};

// Applies RebindAfterDelete to the "KeyList" of each document's device
// section, in memory. Missing documents and documents without a device
// section have no keys to follow; nothing is written.
RebindPlan PlanRebinding(const QStringList& documents, int deleted);

// Stores every change, or none: when one cannot be stored, those stored before
// it are put back. The path that could not be stored, or empty.
QString StoreRebinding(const std::vector<ProfileRebinding>& changes);
// Puts back what the changes replaced.
void UndoRebinding(const std::vector<ProfileRebinding>& changes);

}  // namespace q31::macros
