/*
 * Stores the SDK server's on/off and port settings with QSettings, and turns a server status into
 * lines of text and back. WriteStatusFile and ReadStatusFile both take the path from the runtime
 * folder, so a reader sees what the running server last wrote. When there is no runtime folder,
 * neither function does anything.
 */
#include "sdk_server/sdk_server_config.h"

#include "platform/debug_log.h"
#include "platform/runtime_folder.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace q31::sdk_server {
namespace {

const QString kEnabledKey = QStringLiteral("SdkServer/Enabled");
const QString kPortKey = QStringLiteral("SdkServer/Port");
constexpr qint64 kMaxStatusFile = 64 * 1024;

QSettings OpenSettings()
{
    // Native format in user scope, with organisation and application both named Q-31; each
    // function opens it again on every call.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Q-31"), QStringLiteral("Q-31"));
}

}  // namespace

SdkServerSettings ReadSdkServerSettings()
{
    const QSettings settings = OpenSettings();
    SdkServerSettings read;
    read.enabled = settings.value(kEnabledKey, false).toBool();
    bool ok = false;
    const int port = settings.value(kPortKey, kDefaultPort).toInt(&ok);
    // A missing, non-numeric or out-of-range port falls back to the default: both 70000 and 0 give
    // kDefaultPort.
    read.port = ok && port > 0 && port <= 0xFFFF ? std::uint16_t(port) : kDefaultPort;
    return read;
}

bool WriteSdkServerSettings(const SdkServerSettings& written)
{
    QSettings settings = OpenSettings();
    settings.setValue(kEnabledKey, written.enabled);
    settings.setValue(kPortKey, written.port);
    // sync writes at once, so status() tells whether the file could be stored.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    OutputDebugText(QStringLiteral("cannot store the SDK server settings in %1").arg(settings.fileName()));
    return false;
}

QString StatusText(const SdkServerStatus& status)
{
    QString text;
    if (status.listening)
        text = QStringLiteral("listening 127.0.0.1:%1\n").arg(status.port);
    else if (!status.problem.empty())
        text = QStringLiteral("problem %1\n").arg(QString::fromStdString(status.problem));
    else
        text = QStringLiteral("off\n");
    // Client names follow the first line, one per line, in the status's order.
    for (const std::string& client : status.clients)
        text += QStringLiteral("client %1\n").arg(QString::fromStdString(client));
    return text;
}

QString StatusFilePath()
{
    const QString folder = RuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/sdk-server.status");
}

bool WriteStatusFile(const SdkServerStatus& status)
{
    const QString path = StatusFilePath();
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and commit renames it into place, so a reader never
    // sees half a status.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(StatusText(status).toUtf8());
    return file.commit();
}

std::optional<SdkServerStatus> ReadStatusFile()
{
    QFile file(StatusFilePath());
    // No runtime folder gives no path, and a missing file means no server has written one.
    if (StatusFilePath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    SdkServerStatus status;
    // At most kMaxStatusFile bytes are read; lines with an unknown first word are ignored, and so
    // is the empty line after the last newline.
    for (const QString& line : QString::fromUtf8(file.read(kMaxStatusFile)).split(QLatin1Char('\n'))) {
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("listening")) {
            status.listening = true;
            status.port = std::uint16_t(rest.section(QLatin1Char(':'), -1).toUInt());
        } else if (word == QLatin1String("problem")) {
            status.problem = rest.toStdString();
        } else if (word == QLatin1String("client")) {
            status.clients.push_back(rest.toStdString());
        }
    }
    return status;
}

}  // namespace q31::sdk_server
