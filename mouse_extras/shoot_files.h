#pragma once
// The mouse's four pattern files, "ShootData_0.Shoot" to "ShootData_3.Shoot",
// in its user folder, and their factory copies in the default data folder.
// Every write goes through a temporary file and a rename.
#include "mouse_extras/shoot_pattern.h"

#include <QString>
#include <json/value.h>

#include <optional>

namespace q31::mouse_extras {

QString ShootFileName(int gun);

// The pattern document of a file; none when it cannot be read or is no pattern.
std::optional<Json::Value> ReadPatternFile(const QString& path);

// The four guns' events as the block needs them; unreadable names the first gun whose file is no pattern.
struct ShootPatterns {
    std::array<Json::Value, kGunCount> events;
    std::optional<int> unreadable;
};
ShootPatterns ReadShootPatterns(const QString& folder);

class ShootFiles {
public:
    ShootFiles(QString userFolder, QString factoryFolder)
        : m_user(std::move(userFolder)), m_factory(std::move(factoryFolder))
    {
    }

    QString PathOf(int gun) const;
    QString FactoryPathOf(int gun) const;
    const QString& Folder() const { return m_user; }

    // A gun file that is no pattern is kept as ".bad" and the factory file
    // takes its place. False when a gun still has no readable file.
    bool Open() const;
    // The gun's document; an empty pattern when its file cannot be read.
    Json::Value Read(int gun) const;
    bool Write(int gun, const Json::Value& document) const;
    // The factory file over the gun's file.
    bool Reset(int gun) const;
    // Only a pattern document replaces the gun's file; anything else leaves it as it was.
    bool Import(int gun, const QString& source) const;
    // Never onto one of the guns' own files.
    bool Export(int gun, const QString& target) const;

private:
    bool IsOwnFile(const QString& path) const;

    QString m_user;
    QString m_factory;
};

}  // namespace q31::mouse_extras
