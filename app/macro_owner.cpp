/*
 * Connects the macro editors on device pages to the rest of the program. Both macro notification
 * kinds go to the nearest macro editor above the sender. BindPage gives a page's editor its folder
 * and the shared capture, loads its list, and links its signals to the page, to file-failure
 * messages and to LockAroundRecording. The destructor undoes the links and clears the capture for
 * editors still alive.
 */
#include "app/macro_owner.h"

#include "app/main_wnd.h"
#include "app/status_line.h"
#include "devices/halvorin_usb_device.h"
#include "macros/macro_control_ui.h"

#include <QPointer>

namespace q31::app {

// Returns the nearest macro editor from the control upward, the control included; notifications
// with none are dropped.
CMacroControlUI* EditorOf(QWidget* control)
{
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (auto* editor = qobject_cast<CMacroControlUI*>(widget))
            return editor;
    }
    return nullptr;
}

CMacroOwner::CMacroOwner(CMainWnd& main) : m_main(main)
{
    const auto toEditor = [](TNotifyUI& msg) {
        if (CMacroControlUI* editor = EditorOf(msg.pSender))
            editor->OnNotify(msg);
    };
    CNotifyOwners& owners = main.NotifyOwners();
    owners.Register(NotifyOwner::MacroEditor, toEditor);
    owners.Register(NotifyOwner::MacroRecording, toEditor);
}

CMacroOwner::~CMacroOwner()
{
    for (const QPointer<CMacroControlUI>& editor : m_editors) {
        if (!editor)
            continue;
        // The window around the lock may be half gone by now.
        QObject::disconnect(editor, nullptr, &m_context, nullptr);
        // Disconnecting first means a signal the editor emits while its capture is cleared no
        // longer reaches this owner or the main window.
        editor->SetCapture(nullptr);
    }
}

void CMacroOwner::BindPage(CHalvorinUSBDevice& device)
{
    auto* editor = device.findChild<CMacroControlUI*>();
    if (!editor)
        return;
    // The folder and the capture are set before the list is loaded.
    editor->SetMacroFolder(device.UserDataFolder());
    editor->SetCapture(&m_capture);
    m_editors.emplace_back(editor);
    editor->LoadMacroList();
    // The page is held by QPointer, so a signal arriving after the page is destroyed does nothing.
    // Using m_context as the receiver ties every connection to this owner's lifetime.
    const QPointer<CHalvorinUSBDevice> page(&device);
    QObject::connect(editor, &CMacroControlUI::MacroNamesChanged, &m_context, [page] {
        if (page)
            page->TakeMacroNames();
    });
    QObject::connect(editor, &CMacroControlUI::MacroDeleted, &m_context, [page](int position) {
        if (page)
            page->TakeMacroDeletion(position);
    });
    QObject::connect(editor, &CMacroControlUI::MacroFileFailed, &m_context, [page](const QString& file) {
        if (page)
            ShowFileFailure(*page, QStringLiteral("macro_delete_failed_text"), file);
    });
    QObject::connect(editor, &CMacroControlUI::MacroEventsCut, &m_context, [page](const QString& file) {
        if (page)
            ShowFileFailure(*page, QStringLiteral("macro_events_cut_text"), file);
    });
    QObject::connect(editor, &CMacroControlUI::RecordingChanged, &m_context,
                     [this](bool recording) { LockAroundRecording(recording); });
}

// When recording starts, the device selector and the profile areas of the keyboard and mouse pages
// are disabled; when it stops, they are enabled again. A page that is not present is skipped.
void CMacroOwner::LockAroundRecording(bool recording)
{
    CPaintManagerUI& manager = m_main.GetPaintManager();
    if (QWidget* selector = manager.FindControl(QStringLiteral("device_select_layout")))
        selector->setEnabled(!recording);
    for (CHalvorinUSBDevice* page : {m_main.DeviceOfKind(kKindKeyboard), m_main.DeviceOfKind(kKindMouse)}) {
        if (QWidget* profiles = page ? page->findChild<QWidget*>(QStringLiteral("profile_area")) : nullptr)
            profiles->setEnabled(!recording);
        // The key editor's buttons stay usable while a recording runs.
        if (CKeySetControlUI* keys = page ? page->KeyEditor() : nullptr; keys && recording)
            keys->SetButtonsEnabled(true);
    }
}

}  // namespace q31::app
