/*
 * Asks the update service once whether a component has a newer version and turns the reply into an
 * UpdateInfo, with helpers that check what an answer offers. CheckComponentUpdate resets the
 * process-wide HTTP client, applies the service's limits, posts the component key and installed
 * version, and reads the client's last status, error code and wholeness to sort the outcome. Only
 * then does ReadAnswer fill the fields from a JSON object. Failures go through Fail, and
 * FailureName and FailureSentence turn a failure kind into text from one table indexed by the
 * enum.
 */
#include "update/component_update.h"

#include "platform/debug_log.h"
#include "platform/folders.h"
#include "profiles/json_file.h"
#include "update/http_client.h"
#include "update/update_component.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace q31::update {
namespace {

constexpr long kFirstSuccessStatus = 200;
constexpr long kLastSuccessStatus = 299;
constexpr int kMostFileNameBytes = 255;

// The answer's field as text (numbers as their decimal text), at most maxLength
// characters of it; anything else empty.
QString TextOf(const Json::Value& answer, const char* key, int maxLength = kMostAnswerTextLength)
{
    const Json::Value& value = answer[key];
    // jsoncpp's asString gives an integral value as its decimal text, so a numeric 12 reads as
    // "12". A float, a bool, an object or a missing key gives empty.
    if (value.isString() || value.isIntegral())
        return QString::fromStdString(value.asString()).left(maxLength);
    return {};
}

int IntegerOf(const Json::Value& answer, const char* key)
{
    const Json::Value& value = answer[key];
    return value.isInt() ? value.asInt() : 0;
}

// What a request that stored no body left in the buffer ("NO_LINK_SERVER"), up to its first zero.
QString TextInBuffer(const std::vector<std::uint8_t>& buffer)
{
    // CheckComponentUpdate zero-fills the buffer before the request, so text copied in without an
    // end mark still stops at a zero. A buffer with no zero at all is read whole.
    const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()), end - buffer.begin());
}

void ReadAnswer(const Json::Value& answer, bool hexVersions, std::uint32_t installedVersion, UpdateInfo& info)
{
    info.downloadPath = TextOf(answer, "path", kMostAnswerPathLength);
    info.name = TextOf(answer, "name");
    info.versionName = TextOf(answer, "version_name");
    info.deviceId = IntegerOf(answer, "device_id");
    const QString version = TextOf(answer, "version");
    // With hex versions the raw version text is shown behind a "V", so "1A" becomes "V1A".
    // Otherwise the service's version_name is shown.
    info.availableVersionText = hexVersions ? QStringLiteral("V") + version : info.versionName;
    const std::uint32_t available = LeadingVersionNumber(version, hexVersions ? 16 : 10);
    // Only a strictly larger available number asks for an update. Equal numbers, such as 5 and 5,
    // stay up to date.
    info.state = installedVersion < available ? kStateNeedUpdate : kStateUpToDate;
}

void Fail(UpdateInfo& info, UpdateFailure failure, const QString& error, const QString& appKey)
{
    info.failure = failure;
    info.error = error;
    OutputDebugText(QStringLiteral("update check of %1 failed: %2").arg(appKey, error));
}

struct FailureTexts {
    const char* name;      // for scripts
    const char* sentence;  // for a shell
};

// In the order of UpdateFailure.
constexpr FailureTexts kFailureTexts[] = {
    {"", ""},
    {"not-configured", "No update service is configured: set %1 in %2"},
    {"unreachable", "The update service could not be reached"},
    {"untrusted", "The update service's certificate was not trusted"},
    {"unreadable", "The update service answered something unreadable"},
    {"error-status", "The update service answered with an error"},
};
// Checks that the table has one row for each enumerator up to ErrorStatus. FailureTextsOf indexes
// the table by the enum's value, so a new enumerator needs its own row and this check moved to it.
static_assert(std::size(kFailureTexts) == std::size_t(UpdateFailure::ErrorStatus) + 1);

const FailureTexts& FailureTextsOf(UpdateFailure failure)
{
    return kFailureTexts[std::size_t(failure)];
}

// A program or package the desktop would run or install when opened.
bool NamesExecutable(const QString& path)
{
    static const QStringList kEndings = {
        QStringLiteral(".exe"),  QStringLiteral(".msi"),      QStringLiteral(".com"), QStringLiteral(".bat"),
        QStringLiteral(".cmd"),  QStringLiteral(".scr"),      QStringLiteral(".ps1"), QStringLiteral(".vbs"),
        QStringLiteral(".sh"),   QStringLiteral(".run"),      QStringLiteral(".appimage"),
        QStringLiteral(".jar"),  QStringLiteral(".desktop"),  QStringLiteral(".deb"), QStringLiteral(".rpm"),
        QStringLiteral(".flatpakref"), QStringLiteral(".snap"),
    };
    return std::any_of(kEndings.begin(), kEndings.end(),
                       [&](const QString& ending) { return path.endsWith(ending, Qt::CaseInsensitive); });
}

}  // namespace

UpdateInfo CheckComponentUpdate(const QString& appKey, std::uint32_t installedVersion, bool hexVersions,
                                const UpdateService& service, const CStopEvent* stop)
{
    UpdateInfo info;
    info.installedVersionText = VersionText(hexVersions, installedVersion);
    if (!service.IsConfigured()) {
        info.failure = UpdateFailure::NotConfigured;
        return info;
    }
    // The installed version goes out in the base the service uses. With hex versions 255 is sent
    // as "version=ff"; otherwise it is sent as "version=255".
    const QByteArray body =
        QStringLiteral("app_key=%1&version=%2").arg(appKey).arg(installedVersion, 0, hexVersions ? 16 : 10).toUtf8();

    // The reset must come first. It clears the settings and the last status and error, so timeouts
    // and an authority file set before it would be lost. It also means that a request failing
    // before it records anything reads as status 0, not as an earlier request's status.
    ResetHttpClientSettings();
    SetHttpTimeouts(service.timeouts);
    SetHttpExtraCaFile(service.extraCaFile);
    std::vector<std::uint8_t> response(kUpdateResponseCapacity, 0);
    const int stored = HttpRequest(QStringLiteral("POST"), UpdatesUrl(service),
                                   reinterpret_cast<const std::uint8_t*>(body.constData()),
                                   static_cast<std::size_t>(body.size()), response.data(), response.size(), stop);
    const long status = GetHttpLastStatus();
    const DWORD lastError = GetHttpLastError();
    // A count of 0 or -1 means no body was stored. Whatever the client left in the buffer, such as
    // its no-link text, becomes the name.
    if (stored <= 0)
        info.name = TextInBuffer(response);
    // Status 0 means no HTTP response came back. The recorded code tells an untrusted certificate,
    // including an unreadable extra authority file, apart from an unreachable service.
    if (status == 0) {
        Fail(info, IsCertificateError(lastError) ? UpdateFailure::Untrusted : UpdateFailure::Unreachable,
             GetHttpLastErrorText(), appKey);
        return info;
    }
    if (status < kFirstSuccessStatus || status > kLastSuccessStatus) {
        Fail(info, UpdateFailure::ErrorStatus, QStringLiteral("HTTP status %1").arg(status), appKey);
        return info;
    }
    // The client marks a response whole only when the transfer ended without error. A body cut at
    // the buffer's end, or a transfer stopped after the headers arrived, is refused even with a
    // 2xx status.
    if (!IsHttpLastResponseWhole()) {
        // Whatever part arrived may parse, but it is not the answer.
        Fail(info, UpdateFailure::Unreadable,
             lastError == kErrorResponseCut
                 ? QStringLiteral("the answer is longer than %1 bytes").arg(kUpdateResponseCapacity)
                 : GetHttpLastErrorText(),
             appKey);
        return info;
    }
    // Read by the stored count: the body may hold zero bytes, and a full buffer has no end mark.
    const Json::Value answer = ParseJsonText(std::string(reinterpret_cast<const char*>(response.data()),
                                                         static_cast<std::size_t>(std::max(stored, 0))));
    if (!answer.isObject()) {
        Fail(info, UpdateFailure::Unreadable, QStringLiteral("the answer is not a JSON object"), appKey);
        return info;
    }
    ReadAnswer(answer, hexVersions, installedVersion, info);
    return info;
}

QString LocalUpdateFile(const QString& name)
{
    // Any of these could take the name outside UpdateData or hide characters in it: a separator,
    // "..", an empty name, or an invisible control or format character.
    const bool unsafe = name.isEmpty() || name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/')) ||
                        name.contains(QLatin1Char('\\')) ||
                        std::any_of(name.begin(), name.end(), [](QChar c) {
                            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
                        });
    const QString fileName = name + QStringLiteral(".exe");
    // The limit counts UTF-8 bytes of the whole file name. 251 ASCII characters plus ".exe" make
    // 255 and pass; 252 make 256 and give empty. A refused name creates no folder, because this
    // check comes first.
    if (unsafe || fileName.toUtf8().size() > kMostFileNameBytes)
        return {};
    const QString folder = UserCacheRoot() + QStringLiteral("/UpdateData");
    EnsureFolder(folder);
    return folder + QLatin1Char('/') + fileName;
}

QString FailureName(UpdateFailure failure)
{
    return QLatin1String(FailureTextsOf(failure).name);
}

QString FailureSentence(UpdateFailure failure)
{
    const char* sentence = FailureTextsOf(failure).sentence;
    if (failure != UpdateFailure::NotConfigured)
        return QLatin1String(sentence);
    return QLatin1String(sentence).arg(QLatin1String(kUpdateServiceSetting), QLatin1String(kUpdateServiceSettingsFile));
}

QString OfferedLink(const QString& downloadPath)
{
    const QUrl url(downloadPath, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || NamesExecutable(url.path()))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace q31::update
