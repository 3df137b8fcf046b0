#pragma once
// Where the update check asks, and how: the service address and an extra
// certificate authority from Q-31's settings file, and the time limits.
#include <QString>

#include "update/http_client.h"

namespace q31::update {

// Where the user names the service; shown when none is named.
inline constexpr char kUpdateServiceSetting[] = "UpdateServiceUrl";
inline constexpr char kUpdateServiceSettingsFile[] = "~/.config/Q-31/Q-31.conf";

struct UpdateService {
    // Scheme, host and port. The maker's service is not published, so nothing
    // is asked until the user (or a package) names one: nothing about the
    // user's devices goes to a guessed host.
    QString address;
    QString extraCaFile;
    HttpTimeouts timeouts;

    bool IsConfigured() const { return !address.isEmpty(); }
};

// "UpdateServiceUrl" and "UpdateCaFile" of ~/.config/Q-31/Q-31.conf. Plain
// HTTP only when named there.
UpdateService ReadUpdateService();

// The address followed by "/api/updates".
QString UpdatesUrl(const UpdateService& service);

}  // namespace q31::update
