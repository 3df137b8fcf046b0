// The mouse page's shooting editor: its pattern files in the mouse's folder,
// and the four patterns sent to the mouse on the device's worker.
#include "devices/mouse/halvorin_mouse_device.h"

#include "devices/mouse/mouse_link_gate.h"
#include "platform/debug_log.h"
#include "ui/control_text.h"

using namespace q31::mouse_extras;

void CHalvorinMouseDevice::BindShootEditor()
{
    m_shootEditor = findChild<CShootControlUI*>();
    if (!m_shootEditor || GetKindName().isEmpty())
        return;
    m_shootEditor->SetFolders(UserDataFolder(), DefaultDataFolder());
    // Its tab shows a picture only; a screen reader speaks the tab's name.
    if (auto* tab = findChild<QWidget*>(QStringLiteral("mouse_device_seting_option_5")))
        q31::ui::SetTextId(tab, QStringLiteral("ms_tab_shooting"), "accessibleName");
    connect(m_shootEditor, &CShootControlUI::SendRequested, this, &CHalvorinMouseDevice::SendShootData);
}

bool CHalvorinMouseDevice::PassToShootEditor(TNotifyUI& msg)
{
    if (!m_shootEditor || !m_shootEditor->isAncestorOf(msg.pSender))
        return false;
    m_shootEditor->OnNotify(msg);
    return true;
}

void CHalvorinMouseDevice::SendShootData()
{
    AskDevice<ShootSendResult>(
        [this, folder = UserDataFolder()](const CStopEvent&) {
            // Through the receiver every command waits for the mouse to answer.
            q31::devices::MouseLinkGate gate(m_commandLink);
            return SendShootPatterns(m_commandLink, folder, gate.Gate());
        },
        [this](const ShootSendResult& sent) { ShowShootSend(sent); }, "shooting");
}

void CHalvorinMouseDevice::ShowShootSend(const ShootSendResult& sent)
{
    if (sent.outcome != ShootSendOutcome::Sent)
        OutputDebugText(QStringLiteral("mouse: the recoil patterns were not sent (%1, link %2)")
                            .arg(int(sent.outcome))
                            .arg(sent.result));
    switch (sent.outcome) {
    case ShootSendOutcome::Sent:
        ShowStatusNote(QStringLiteral("shoot_sent_text"));
        return;
    case ShootSendOutcome::PatternUnreadable:
        ShowStatusLine(QStringLiteral("shoot_unreadable_text"));
        return;
    case ShootSendOutcome::TooManyBullets:
        ShowStatusLine(QStringLiteral("shoot_too_many_text"), sent.bulletsTooMany);
        return;
    case ShootSendOutcome::Offline:
        ShowStatusLine(QStringLiteral("shoot_offline_text"));
        return;
    case ShootSendOutcome::InfoNotRead:
        ShowStatusLine(QStringLiteral("shoot_info_missing_text"));
        return;
    case ShootSendOutcome::NotWritten:
        ShowStatusLine(QStringLiteral("shoot_not_written_text"));
        return;
    }
}
