/*
 * Reads, repairs and copies the mouse's four gun pattern files, and checks every file it reads as
 * a pattern document before using it. ShootFiles pairs the user folder with the factory folder.
 * Open puts factory copies in place of unreadable gun files, and Read falls back to an empty
 * pattern. Reset, Import and Export copy whole files with macros::ReplaceWithCopy.
 * ReadShootPatterns collects the four guns' event arrays for the block that goes to the mouse.
 */
#include "mouse_extras/shoot_files.h"

#include "macros/macro_files.h"
#include "platform/debug_log.h"
#include "profiles/json_file.h"
#include "profiles/safe_file.h"

#include <QDir>
#include <QFileInfo>

namespace q31::mouse_extras {

QString ShootFileName(int gun)
{
    return QStringLiteral("ShootData_%1.Shoot").arg(gun);
}

std::optional<Json::Value> ReadPatternFile(const QString& path)
{
    const FileContent content = ReadDocumentFile(path);
    if (content.status != FileContent::Status::Read)
        return std::nullopt;
    Json::Value document = ParseJsonText(content.bytes);
    if (!IsPatternDocument(document))
        return std::nullopt;
    return document;
}

ShootPatterns ReadShootPatterns(const QString& folder)
{
    ShootPatterns patterns;
    for (int gun = 0; gun < kGunCount; ++gun) {
        const std::optional<Json::Value> document = ReadPatternFile(QDir(folder).filePath(ShootFileName(gun)));
        if (!document) {
            // value_or keeps the first unreadable gun, so with guns 1 and 3 unreadable it stays 1;
            // that gun's events stay null.
            patterns.unreadable = patterns.unreadable.value_or(gun);
            continue;
        }
        patterns.events[std::size_t(gun)] = (*document)["Events"];
    }
    return patterns;
}

QString ShootFiles::PathOf(int gun) const
{
    return QDir(m_user).filePath(ShootFileName(gun));
}

QString ShootFiles::FactoryPathOf(int gun) const
{
    return QDir(m_factory).filePath(ShootFileName(gun));
}

bool ShootFiles::Open() const
{
    bool all = true;
    for (int gun = 0; gun < kGunCount; ++gun) {
        if (ReadPatternFile(PathOf(gun)))
            continue;
        // The factory copy is tried only after keeping the bad file succeeded, and the loop still
        // checks every later gun after a failure.
        const bool replaced = KeepUnreadableFile(PathOf(gun)) && macros::ReplaceWithCopy(FactoryPathOf(gun), PathOf(gun));
        if (!replaced)
            OutputDebugText(QStringLiteral("shooting data: %1 has no readable pattern").arg(ShootFileName(gun)));
        all = all && replaced;
    }
    return all;
}

Json::Value ShootFiles::Read(int gun) const
{
    if (std::optional<Json::Value> document = ReadPatternFile(PathOf(gun)))
        return *document;
    // An object with an empty Events array passes IsPatternDocument as a pattern of zero bullets.
    Json::Value empty(Json::objectValue);
    empty["Events"] = Json::Value(Json::arrayValue);
    return empty;
}

bool ShootFiles::Write(int gun, const Json::Value& document) const
{
    return WriteJsonFile(PathOf(gun), document);
}

bool ShootFiles::Reset(int gun) const
{
    return macros::ReplaceWithCopy(FactoryPathOf(gun), PathOf(gun));
}

bool ShootFiles::Import(int gun, const QString& source) const
{
    // Because the source is checked first, a file that is not a pattern never overwrites the gun's
    // file.
    return ReadPatternFile(source) && macros::ReplaceWithCopy(source, PathOf(gun));
}

bool ShootFiles::Export(int gun, const QString& target) const
{
    return !IsOwnFile(target) && macros::ReplaceWithCopy(PathOf(gun), target);
}

bool ShootFiles::IsOwnFile(const QString& path) const
{
    // A link or another spelling of the same path is the same file.
    const QFileInfo given(path);
    // canonicalFilePath is empty for a file that does not exist, so a target not yet created is
    // compared by its absolute path.
    const QString canonical = given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
    for (int gun = 0; gun < kGunCount; ++gun) {
        const QFileInfo own(PathOf(gun));
        if (canonical == (own.exists() ? own.canonicalFilePath() : own.absoluteFilePath()))
            return true;
    }
    return false;
}

}  // namespace q31::mouse_extras
