#include "platform/folders.h"

#include "platform/debug_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace q31 {
namespace {

QString& ProgramDataOverride()
{
    static QString folder;
    return folder;
}

QString InstalledDataFolder()
{
    // <prefix>/bin/q31 reads <prefix>/share/q31; the configured prefix is the fallback.
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/q31"));
    if (QFileInfo(besideProgram + QStringLiteral("/DefaultData")).isDir())
        return QDir::cleanPath(besideProgram);
    return QStringLiteral(Q31_INSTALL_DATA_DIR);
}

// An XDG base folder + "/Q-31"; the variable counts only when it holds an absolute path.
QString XdgFolder(const char* variable, const char* underHome)
{
    QString base = qEnvironmentVariable(variable);
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
    return base + QStringLiteral("/Q-31");
}

}  // namespace

QString UserDataRoot()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

QString UserCacheRoot()
{
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

QString UserDataFolder(const QString& deviceFolderName)
{
    const QString folder = UserDataRoot() + QLatin1Char('/') + deviceFolderName;
    EnsureFolder(folder);
    return folder;
}

QString ProgramDataFolder()
{
    if (!ProgramDataOverride().isEmpty())
        return ProgramDataOverride();
    // A program built in the build tree (not installed) reads the source tree's data.
    const QString buildDir = QStringLiteral(Q31_BUILD_DIR);
    if (QCoreApplication::instance() &&
        QDir(QCoreApplication::applicationDirPath()).absolutePath().startsWith(buildDir))
        return QStringLiteral(Q31_SOURCE_DATA_DIR);
    return QCoreApplication::instance() ? InstalledDataFolder() : QStringLiteral(Q31_SOURCE_DATA_DIR);
}

QString DefaultDataFolder() { return ProgramDataFolder() + QStringLiteral("/DefaultData"); }
QString SkinFolder() { return ProgramDataFolder() + QStringLiteral("/skin"); }
QString FontFolder() { return ProgramDataFolder() + QStringLiteral("/Font"); }
QString SdkFolder()
{
    // Its libraries are built: a program reading the source tree's data finds them in the build tree.
    if (ProgramDataFolder() == QStringLiteral(Q31_SOURCE_DATA_DIR))
        return QStringLiteral(Q31_BUILD_DIR "/data/SDK");
    return ProgramDataFolder() + QStringLiteral("/SDK");
}

QString CompanionProgramPath(const QString& name)
{
    if (ProgramDataFolder() == QStringLiteral(Q31_SOURCE_DATA_DIR))
        return QStringLiteral(Q31_BUILD_DIR "/companions/") + name;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

void SetProgramDataFolder(const QString& folder)
{
    ProgramDataOverride() = folder;
}

bool EnsureFolder(const QString& folder)
{
    if (QDir().mkpath(folder))
        return true;
    OutputDebugText(QStringLiteral("cannot create folder %1").arg(folder));
    return false;
}

}  // namespace q31
