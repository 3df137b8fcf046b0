/*
 * Routes key-assignment notifications and lends a key capture to the key editor of each bound
 * page. A notification from inside a key editor goes to that editor. A click on a control named
 * key_<n> on a device page selects key n on the key tab or, on a keyboard's lighting tab, paints
 * it. When CKeySetOwner is destroyed, it takes its capture back from every editor that is still
 * alive.
 */
#include "app/key_set_owner.h"

#include "app/notify_owners.h"
#include "controls/indexed_name.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "keys/key_set_control_ui.h"

namespace q31::app {
namespace {

// Walks up from the control itself through its parents and returns the first one of type Owner, or
// null when there is none.
template <class Owner>
Owner* AncestorOf(QWidget* control)
{
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (auto* owner = qobject_cast<Owner*>(widget))
            return owner;
    }
    return nullptr;
}

}  // namespace

bool CKeyCaptureOverHook::Start(QWidget* page, Receiver receiver)
{
    // The failure text the capture reports is not passed on; callers learn only success or
    // failure.
    QString failureTextId;
    return m_capture.Start(kKeyCaptureMode, page, std::move(receiver), failureTextId);
}

void HandleKeySetNotify(TNotifyUI& msg)
{
    if (CKeySetControlUI* editor = AncestorOf<CKeySetControlUI>(msg.pSender)) {
        editor->OnNotify(msg);
        return;
    }
    const std::optional<controls::IndexedName> key = controls::SplitIndexedName(msg.pSender->objectName());
    if (msg.sType != QLatin1String("click") || !key || key->prefix != QLatin1String("key_"))
        return;
    CHalvorinUSBDevice* page = AncestorOf<CHalvorinUSBDevice>(msg.pSender);
    if (!page)
        return;
    if (page->IsKeyTabShown())
        page->SelectKey(key->number);
    // On the keyboard's lighting tab a click paints the key in the custom colour mode.
    else if (auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page); keyboard && page->IsLightingTabShown())
        keyboard->PaintCustomKey(key->number);
}

CKeySetOwner::CKeySetOwner(CNotifyOwners& owners, macros::CDeviceHook& hook) : m_capture(hook)
{
    owners.Register(NotifyOwner::KeyAssignment, [](TNotifyUI& msg) { HandleKeySetNotify(msg); });
}

CKeySetOwner::~CKeySetOwner()
{
    // Editors are held by QPointer, so one already destroyed is skipped. The others must not keep
    // a pointer to m_capture, which dies with this owner.
    for (const QPointer<CKeySetControlUI>& editor : m_editors) {
        if (editor)
            editor->SetCapture(nullptr);
    }
}

void CKeySetOwner::BindPage(CHalvorinUSBDevice& device)
{
    CKeySetControlUI* editor = device.KeyEditor();
    if (!editor)
        return;
    editor->SetCapture(&m_capture);
    m_editors.emplace_back(editor);
}

}  // namespace q31::app
