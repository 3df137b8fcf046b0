#pragma once
// One question to the update service: is there a newer version of this component?
#include <QString>

#include <cstddef>
#include <cstdint>

#include "update/update_service.h"

class CStopEvent;

namespace q31::update {

// List line states (the settings window names them all).
enum UpdateState {
    kStateNoUpdate = 0,
    kStateNeedUpdate = 1,
    kStateNeedUpdateToo = 2,
    kStateDownloadWait = 3,
    kStateDownloading = 4,
    kStateDownloaded = 5,
    kStateUpdating = 6,
    kStateUpToDate = 7,
    kStateUpdateFailed = 8,
};

inline constexpr std::size_t kUpdateResponseCapacity = 102400;
// The most characters kept of a text the service answers; paths may be longer.
inline constexpr int kMostAnswerTextLength = 64;
inline constexpr int kMostAnswerPathLength = 2048;

// Why a component got no usable answer.
enum class UpdateFailure {
    None,
    NotConfigured,  // no service is named, so nothing was asked
    Unreachable,    // nothing sent, no response, or the request broke off
    Untrusted,      // the service's certificate was not trusted
    Unreadable,     // a 2xx answer that is no JSON object, or one cut at the buffer's end
    ErrorStatus,    // an HTTP status outside 2xx
};

struct UpdateInfo {
    int state = kStateUpToDate;
    int deviceId = 0;
    QString name;                  // the answer's; the error text when nothing could be sent
    QString installedVersionText;
    QString availableVersionText;
    QString versionName;
    QString downloadPath;
    UpdateFailure failure = UpdateFailure::None;
    QString error;                 // the details, when it failed

    bool Failed() const { return failure != UpdateFailure::None; }
};

// Resets the HTTP client, applies the service's time limits and authority and
// asks; a service that is not configured is not asked. A failed request's body
// is never read as an answer, and nothing of a broken one is taken either.
UpdateInfo CheckComponentUpdate(const QString& appKey, std::uint32_t installedVersion, bool hexVersions,
                                const UpdateService& service, const CStopEvent* stop = nullptr);

// The "UpdateData" folder of the user's cache folder ($XDG_CACHE_HOME/Q-31,
// created; never a shared folder another user could create first) + name +
// ".exe"; empty when the name could leave that folder or is no plain file
// name ("/", "\", "..", control characters, empty, too long).
QString LocalUpdateFile(const QString& name);

// The failure's name for scripts ("unreachable", "untrusted", ...); empty for none.
QString FailureName(UpdateFailure failure);
// The failure in one English sentence, for a shell.
QString FailureSentence(UpdateFailure failure);

// The answer's download path as a link to offer: only an https address that
// does not name a program or package to run; empty otherwise.
QString OfferedLink(const QString& downloadPath);

}  // namespace q31::update
