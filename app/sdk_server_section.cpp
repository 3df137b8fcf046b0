/*
 * Binds the settings window's SDK server check box, port box and status label, fills them from the
 * stored settings, and on each change writes the settings, has the server apply them and shows the
 * status again. SdkStatusText turns a server status into the one line the label shows.
 */
#include "app/sdk_server_section.h"

#include "sdk_server/sdk_server_config.h"
#include "ui/resource_manager.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>

namespace q31::app {
namespace {

QString Text(const char* id)
{
    return CResourceManager::GetInstance().GetText(QString::fromLatin1(id));
}

}  // namespace

QString SdkStatusText(const sdk_server::SdkServerStatus& status)
{
    // A problem is shown only while the server does not listen; once it listens, the port and the
    // clients are shown instead.
    if (!status.problem.empty() && !status.listening)
        return QString::fromStdString(status.problem);
    if (!status.listening)
        return Text("sdk_server_off");
    QString text = Text("sdk_server_listening").arg(status.port);
    QStringList clients;
    for (const std::string& client : status.clients)
        clients << QString::fromStdString(client);
    // For example, port 6742 with clients "A" and "B" gives the listening text, a space, then the
    // clients text carrying "A, B".
    text += QLatin1Char(' ') + (clients.isEmpty() ? Text("sdk_server_no_clients")
                                                  : Text("sdk_server_clients").arg(clients.join(QStringLiteral(", "))));
    return text;
}

CSdkServerSection::CSdkServerSection(QWidget* root, Server server)
    : m_server(std::move(server)),
      m_check(root->findChild<QCheckBox*>(QStringLiteral("sdk_server_check"))),
      m_port(root->findChild<QSpinBox*>(QStringLiteral("sdk_server_port"))),
      m_status(root->findChild<QLabel*>(QStringLiteral("sdk_server_status")))
{
    // Without the check box or the port box nothing is connected and Store never runs; a missing
    // status label only makes ShowStatus do nothing.
    if (!m_check || !m_port)
        return;
    const sdk_server::SdkServerSettings settings = sdk_server::ReadSdkServerSettings();
    m_port->setRange(1, 0xFFFF);
    {
        // Blocked so that filling in the stored values does not fire toggled and write them
        // straight back.
        const QSignalBlocker checkQuiet(m_check);
        const QSignalBlocker portQuiet(m_port);
        m_check->setChecked(settings.enabled);
        m_port->setValue(settings.port);
    }
    QObject::connect(m_check, &QCheckBox::toggled, m_check, [this] { Store(); });
    // editingFinished rather than valueChanged, so the settings are written and applied once an
    // edit ends, not at every step.
    QObject::connect(m_port, &QSpinBox::editingFinished, m_port, [this] { Store(); });
    ShowStatus();
}

void CSdkServerSection::Store()
{
    sdk_server::WriteSdkServerSettings({m_check->isChecked(), std::uint16_t(m_port->value())});
    m_server.apply();
    ShowStatus();
}

void CSdkServerSection::ShowStatus()
{
    if (!m_status)
        return;
    const QString text = SdkStatusText(m_server.status());
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

}  // namespace q31::app
