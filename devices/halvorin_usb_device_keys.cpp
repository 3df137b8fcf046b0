// The key tab of keyboard and mouse pages: the selected key in the key
// editor, its change into the key list, and the keys written to the device.
#include "devices/halvorin_usb_device.h"
#include "macros/macro_rebinding.h"
#include "ui/msg_wnd.h"
#include "ui/paint_manager.h"

#include <QStackedWidget>

void CHalvorinUSBDevice::SetUpKeyEditor(q31::keys::Page page, const QStringList& macroNames)
{
    m_keyEditor = findChild<CKeySetControlUI*>(QStringLiteral("KeySetControlItem"));
    if (!m_keyEditor)
        return;
    m_keyEditor->Bind(page, macroNames);
    connect(m_keyEditor, &CKeySetControlUI::KeyAssigned, this, &CHalvorinUSBDevice::SetKeyAssignment);
    connect(m_keyEditor, &CKeySetControlUI::SaveRequested, this, &CHalvorinUSBDevice::SaveKeyAssignments);
}

bool CHalvorinUSBDevice::IsKeyTabShown() const
{
    return IsAreaShown(QStringLiteral("key_area"));
}

bool CHalvorinUSBDevice::IsLightingTabShown() const
{
    return IsAreaShown(QStringLiteral("lighting_area"));
}

bool CHalvorinUSBDevice::IsAreaShown(const QString& area) const
{
    const QWidget* shown = findChild<QWidget*>(area);
    if (!shown)
        return false;
    // Walks up from the found area to this widget; any QStackedWidget on the way whose current
    // page is not the branch holding the area makes it hidden, as does an area that is not found
    // at all.
    for (const QWidget* parent = shown->parentWidget(); parent && parent != this; parent = parent->parentWidget()) {
        if (const auto* tabs = qobject_cast<const QStackedWidget*>(parent); tabs && tabs->currentWidget() != shown)
            return false;
        shown = parent;
    }
    return true;
}

void CHalvorinUSBDevice::SelectKey(int index)
{
    // The index is kept even when it is out of range, but the editor only shows a valid entry;
    // SetKeyAssignment then ignores such a selection.
    m_selectedKey = index;
    const std::vector<KeyListEntry> keys = GetKeyList();
    if (m_keyEditor && index >= 0 && index < int(keys.size()))
        m_keyEditor->ShowKey(keys[std::size_t(index)]);
}

void CHalvorinUSBDevice::SetKeyAssignment(const KeyListEntry& entry)
{
    // Works on a copy of the whole key list and writes it back, so only the selected entry
    // changes.
    std::vector<KeyListEntry> keys = GetKeyList();
    if (m_selectedKey < 0 || m_selectedKey >= int(keys.size()))
        return;
    keys[std::size_t(m_selectedKey)] = entry;
    SetKeyList(keys);
    ShowKeyCaptions();
}

void CHalvorinUSBDevice::ForgetSelectedKey()
{
    m_selectedKey = -1;
    if (m_keyEditor)
        m_keyEditor->HideKey();
}

void CHalvorinUSBDevice::TakeMacroNames()
{
    LoadNameLists();
    ShowKeyCaptions();
}

void CHalvorinUSBDevice::TakeMacroDeletion(int deleted)
{
    // The selection is dropped before rebinding so the editor does not keep showing an entry from
    // the list as it was before the deletion.
    ForgetSelectedKey();
    std::vector<KeyListEntry> keys = GetKeyList();
    const bool changed = q31::macros::RebindAfterDelete(keys, deleted);
    if (changed)
        SetKeyList(keys);
    // Names and captions are reloaded whether or not any key changed, but the device and profile
    // are written only when RebindAfterDelete reported a change.
    TakeMacroNames();
    if (changed)
        SaveKeyAssignments();
}

void CHalvorinUSBDevice::SaveKeyAssignments()
{
    WriteKeyAssignments();
    SaveProfile();
}

void CHalvorinUSBDevice::WriteKeyAssignments()
{
    WriteMacros(CollectKeyMacros());
    WriteKeyTableCurrent(0);
}

void CHalvorinUSBDevice::ShowPageMessage(const QString& textId)
{
    emit PageMessageShown(textId);
    const CPaintManagerUI* manager = CPaintManagerUI::ForControl(this);
    // Falls back to kDefaultDpi when no paint manager is found for this control.
    ShowMessageBox(this, QString(), textId, manager ? manager->GetDPI() : CPaintManagerUI::kDefaultDpi, true, 0);
}
