// The HTTP client against a local HTTPS server.
#include "update/http_client.h"
#include "update/proxy_lookup.h"
#include "update/trusted_authorities.h"

#include "platform/stop_event.h"
#include "tests/update/local_test_server.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace q31::update {
namespace {

using test::HeaderOf;
using test::LocalTestServer;

// How many bytes the tests let the client store. The buffer is 64 bytes longer, and everything
// past the capacity must still hold kGuard afterwards.
constexpr std::size_t kCapacity = 102400;
constexpr std::uint8_t kGuard = 0xEE;
// Kept short so a test waiting on a silent server ends quickly.
constexpr int kShortMs = 700;

// Writes bytes to a path, replacing its contents. A failed open fails the test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TrustedAuthoritiesTest, ExtraAuthorityIsAddedToTheSystemBundle)
{
    const test::TempFolder folder;
    const QString system = QString::fromStdString(folder.Path()) + QStringLiteral("/system.pem");
    const QString extra = QString::fromStdString(folder.Path()) + QStringLiteral("/extra.pem");
    WriteFile(system, "SYSTEM\n");
    WriteFile(extra, "EXTRA");
    // Each part ends with a newline. The extra "EXTRA" gains one, while "SYSTEM\n" already has one
    // and is not doubled. An empty system path yields the extra part alone.
    EXPECT_EQ(CombinedAuthorities(system, extra), QByteArray("SYSTEM\nEXTRA\n"));
    EXPECT_EQ(CombinedAuthorities(QString(), extra), QByteArray("EXTRA\n"));
    // A missing extra file makes the whole result nullopt rather than the system bundle alone.
    EXPECT_EQ(CombinedAuthorities(system, extra + QStringLiteral(".missing")), std::nullopt);
}

// Uses the suite's shared HTTPS server. Every test starts from default client settings, with the
// test authority trusted and a buffer full of guard bytes.
class HttpClientTest : public test::LocalServerTest {
protected:
    void SetUp() override
    {
        LocalServerTest::SetUp();
        // The base SetUp may have skipped the test or failed its assertion, and then there is no
        // usable server to configure for.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Settings persist between tests, so timeouts and authority changes made by one test are
        // undone here.
        ResetHttpClientSettings();
        SetHttpExtraCaFile(test::Certificates().authority);
        m_buffer.assign(kCapacity + 64, kGuard);
    }

    // Sends to the shared server's base plus path, passes the body bytes and length, and lets the
    // client fill m_buffer up to capacity. Returns whatever HttpRequest returns.
    int Request(const QString& method, const QString& path, const QByteArray& body = {},
                std::size_t capacity = kCapacity)
    {
        return HttpRequest(method, s_server->Base() + path, reinterpret_cast<const std::uint8_t*>(body.constData()),
                           static_cast<std::size_t>(body.size()), m_buffer.data(), capacity);
    }

    // The first count bytes the client stored. Start does the same for a size_t length.
    QByteArray Stored(int count) const { return QByteArray(reinterpret_cast<const char*>(m_buffer.data()), count); }
    QByteArray Start(std::size_t length) const { return Stored(static_cast<int>(length)); }
    // True when every byte from index to the end of the buffer is still kGuard, meaning the client
    // wrote nothing there.
    bool GuardIntactFrom(std::size_t index) const
    {
        return std::all_of(m_buffer.begin() + static_cast<std::ptrdiff_t>(index), m_buffer.end(),
                           [](std::uint8_t byte) { return byte == kGuard; });
    }

    std::vector<std::uint8_t> m_buffer;
};

TEST_F(HttpClientTest, MethodIsCheckedCaseInsensitivelyAndSentUpperCase)
{
    // Lower-case "get" is accepted and arrives upper-case at the server, which echoes the method
    // back as JSON.
    const int stored = Request(QStringLiteral("get"), QStringLiteral("/echo/lower"));
    ASSERT_GT(stored, 0) << GetHttpLastErrorText().toStdString();
    EXPECT_EQ(GetHttpLastError(), 0u);
    EXPECT_EQ(GetHttpLastStatus(), 200);
    const QJsonObject echoed = QJsonDocument::fromJson(Stored(stored)).object();
    EXPECT_EQ(echoed.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    EXPECT_EQ(s_server->Requests().back().value(QStringLiteral("path")).toString(), QStringLiteral("/echo/lower"));

    // The rejected method and the empty URL both return -1 with their own error code, before
    // anything is sent, so the server's request count is unchanged.
    const std::size_t before = s_server->Requests().size();
    EXPECT_EQ(Request(QStringLiteral("PUT"), QStringLiteral("/echo/put")), -1);
    EXPECT_EQ(GetHttpLastError(), kErrorInvalidMethod);
    EXPECT_EQ(HttpRequest(QStringLiteral("POST"), QString(), nullptr, 0, m_buffer.data(), kCapacity), -1);
    EXPECT_EQ(GetHttpLastError(), kErrorEmptyUrl);
    EXPECT_EQ(s_server->Requests().size(), before);
}

TEST_F(HttpClientTest, EachHeaderArrivesOnItsOwn)
{
    // The body "a=1&b=2" is 7 bytes, hence a Content-Length of "7".
    ASSERT_GT(Request(QStringLiteral("POST"), QStringLiteral("/echo/form"), "a=1&b=2"), 0);
    const QJsonObject request = s_server->Requests().back();
    EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(request.value(QStringLiteral("body")).toString(), QStringLiteral("a=1&b=2"));
    EXPECT_EQ(HeaderOf(request, QStringLiteral("Content-Length")), QStringLiteral("7"));
    EXPECT_EQ(HeaderOf(request, QStringLiteral("Content-Type")), QStringLiteral("application/x-www-form-urlencoded"));
    // Sent after a blank line, this one would have ended up in the body.
    EXPECT_EQ(HeaderOf(request, QStringLiteral("Accept")), QStringLiteral("application/prs.Quorl.v1+json"));
    EXPECT_EQ(HeaderOf(request, QStringLiteral("User-Agent")), QStringLiteral("WinHTTP Client/1.0"));
}

TEST_F(HttpClientTest, EmptyPostSendsContentLengthZeroAndNoData)
{
    ASSERT_GT(Request(QStringLiteral("POST"), QStringLiteral("/echo/empty")), 0);
    const QJsonObject request = s_server->Requests().back();
    EXPECT_EQ(HeaderOf(request, QStringLiteral("Content-Length")), QStringLiteral("0"));
    EXPECT_TRUE(request.value(QStringLiteral("body")).toString().isEmpty());
}

TEST_F(HttpClientTest, LongUrlIsSentWhole)
{
    // "/echo/" plus 3000 characters, 3006 in all, must arrive unchanged.
    const QString path = QStringLiteral("/echo/") + QString(3000, QLatin1Char('p'));
    ASSERT_GT(Request(QStringLiteral("GET"), path), 0) << GetHttpLastErrorText().toStdString();
    EXPECT_EQ(s_server->Requests().back().value(QStringLiteral("path")).toString(), path);
}

TEST_F(HttpClientTest, UnreachablePortStoresNoLinkServer)
{
    // Nothing listens on a freed port. The call returns 0, yet leaves the text NO_LINK_SERVER in
    // the buffer.
    const QString url = QStringLiteral("https://127.0.0.1:%1/echo/x").arg(test::FreedPort());
    EXPECT_EQ(HttpRequest(QStringLiteral("POST"), url, nullptr, 0, m_buffer.data(), kCapacity), 0);
    EXPECT_EQ(Start(14), QByteArray("NO_LINK_SERVER"));
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 7);  // could not connect
    EXPECT_FALSE(IsCertificateError(GetHttpLastError()));
    EXPECT_EQ(GetHttpLastStatus(), 0);
    EXPECT_FALSE(IsHttpLastResponseWhole());
}

TEST_F(HttpClientTest, NoLinkServerStaysWithinTheCapacity)
{
    const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(test::FreedPort());
    // With capacity 4, the marker text is cut to "NO_L" and the guard from byte 4 on is untouched.
    EXPECT_EQ(HttpRequest(QStringLiteral("GET"), url, nullptr, 0, m_buffer.data(), 4), 0);
    EXPECT_EQ(Start(4), QByteArray("NO_L"));
    EXPECT_TRUE(GuardIntactFrom(4));
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused)
{
    // Without the extra authority, the server's certificate is unknown. The handshake fails, so no
    // request reaches the server's log.
    SetHttpExtraCaFile(QString());
    const std::size_t before = s_server->Requests().size();
    EXPECT_EQ(Request(QStringLiteral("POST"), QStringLiteral("/echo/untrusted")), 0);
    EXPECT_EQ(Start(14), QByteArray("NO_LINK_SERVER"));
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 60);  // peer certificate cannot be verified
    EXPECT_TRUE(IsCertificateError(GetHttpLastError()));
    EXPECT_TRUE(GetHttpLastErrorText().contains(QStringLiteral("certificate"))) << GetHttpLastErrorText().toStdString();
    EXPECT_EQ(s_server->Requests().size(), before);
}

TEST_F(HttpClientTest, CertificateForAnotherNameIsRefused)
{
    // The certificate names 127.0.0.1 only; "localhost" reaches the same server.
    const QString url = s_server->Base().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    EXPECT_EQ(HttpRequest(QStringLiteral("GET"), url + QStringLiteral("/echo/name"), nullptr, 0, m_buffer.data(),
                          kCapacity),
              0);
    EXPECT_EQ(Start(14), QByteArray("NO_LINK_SERVER"));
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 60);
}

TEST_F(HttpClientTest, ExpiredCertificateIsRefused)
{
    // A separate server presenting the certificate that is already out of date. Its own log must
    // stay empty.
    LocalTestServer expired(LocalTestServer::Scheme::HttpsExpired);
    ASSERT_TRUE(expired.IsRunning());
    EXPECT_EQ(HttpRequest(QStringLiteral("GET"), expired.Base() + QStringLiteral("/echo/expired"), nullptr, 0,
                          m_buffer.data(), kCapacity),
              0);
    EXPECT_EQ(Start(14), QByteArray("NO_LINK_SERVER"));
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 60);
    EXPECT_TRUE(GetHttpLastErrorText().contains(QStringLiteral("expired"))) << GetHttpLastErrorText().toStdString();
    EXPECT_TRUE(expired.Requests().empty());
}

TEST_F(HttpClientTest, UnreadableExtraAuthorityIsAnError)
{
    // An unreadable authority file is an error of its own, different from a certificate refusal.
    SetHttpExtraCaFile(QStringLiteral("/nonexistent/ca.pem"));
    EXPECT_EQ(Request(QStringLiteral("GET"), QStringLiteral("/echo/x")), 0);
    EXPECT_EQ(Start(14), QByteArray("NO_LINK_SERVER"));
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 77);  // CA file problem
}

TEST_F(HttpClientTest, ErrorStatusIsReportedWithItsBody)
{
    // A 500 status still returns the body and counts as a whole response.
    const int stored = Request(QStringLiteral("POST"), QStringLiteral("/status500/x"));
    EXPECT_GT(stored, 0);
    EXPECT_EQ(GetHttpLastStatus(), 500);
    EXPECT_TRUE(IsHttpLastResponseWhole());
}

TEST_F(HttpClientTest, BodyBeyondTheCapacityIsNotStored)
{
    // The body is larger than the capacity. Exactly kCapacity bytes are stored and nothing beyond,
    // and the response is marked as cut.
    EXPECT_EQ(Request(QStringLiteral("GET"), QStringLiteral("/big/x")), static_cast<int>(kCapacity));
    EXPECT_TRUE(GuardIntactFrom(kCapacity));
    EXPECT_EQ(GetHttpLastError(), kErrorResponseCut);  // the write callback took no more
    EXPECT_FALSE(IsHttpLastResponseWhole());
}

TEST_F(HttpClientTest, SilentServerEndsAtTheTotalLimit)
{
    // Only the total limit is shortened. The silent server never answers, so the request ends at
    // that limit.
    HttpTimeouts timeouts;
    timeouts.totalMs = kShortMs;
    SetHttpTimeouts(timeouts);
    EXPECT_EQ(Request(QStringLiteral("POST"), QStringLiteral("/silent/x")), 0);
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 28);  // timed out
    EXPECT_EQ(GetHttpLastStatus(), 0);
}

TEST_F(HttpClientTest, FailedDirectSendFallsBackToTheDesktopProxy)
{
    // libcurl leaves the upper-case HTTP_PROXY alone, the desktop's configuration (here its
    // environment module) takes it: the direct send fails, the one through the proxy arrives.
    LocalTestServer proxy(LocalTestServer::Scheme::Http);
    ASSERT_TRUE(proxy.IsRunning());
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("PX_CONFIG_ORDER", "config_envvar", 1);
    setenv("HTTP_PROXY", proxy.Base().toUtf8().constData(), 1);
    // A freed port, so the direct send fails and only the proxied attempt can arrive.
    const QString url = QStringLiteral("http://127.0.0.1:%1/echo/through-proxy").arg(test::FreedPort());
    const int stored = HttpRequest(QStringLiteral("GET"), url, nullptr, 0, m_buffer.data(), kCapacity);
    // The variables are cleared right after the call, and KeepRequestsLocal restores no_proxy, so
    // later tests are not sent through this proxy.
    unsetenv("HTTP_PROXY");
    unsetenv("PX_CONFIG_ORDER");
    test::KeepRequestsLocal();

    EXPECT_EQ(stored, 0);  // the test server answers a proxy request with an empty 404
    EXPECT_EQ(GetHttpLastStatus(), 404);
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 7);  // left from the failed direct send
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // The proxy receives the full absolute URL as the request path, which is how requests are sent
    // to a proxy.
    EXPECT_EQ(proxy.Requests().back().value(QStringLiteral("path")).toString(), url);
}

TEST(DesktopProxyTest, LookupGivesTheProxyUnlessStopped)
{
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("PX_CONFIG_ORDER", "config_envvar", 1);
    setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
    const std::string url = "http://127.0.0.1:1/";
    // With no stop event, the lookup returns the proxy from HTTP_PROXY. With a stop event that is
    // already set, it returns an empty string.
    const std::string found = DesktopProxyFor(url, 5000, nullptr);
    CStopEvent stop;
    stop.Set();
    const std::string abandoned = DesktopProxyFor(url, 5000, &stop);
    unsetenv("HTTP_PROXY");
    unsetenv("PX_CONFIG_ORDER");
    test::KeepRequestsLocal();
    EXPECT_EQ(found, "http://127.0.0.1:9");
    EXPECT_EQ(abandoned, "");
}

TEST_F(HttpClientTest, DefaultsBoundEveryPhase)
{
    // These are the values after ResetHttpClientSettings in SetUp. Connect, send and receive have
    // fixed defaults, while the total and proxy lookup limits need only be set.
    const HttpTimeouts timeouts = HttpSettings().timeouts;
    EXPECT_EQ(HttpSettings().userAgent, "WinHTTP Client/1.0");
    EXPECT_EQ(timeouts.connectMs, 60000);
    EXPECT_EQ(timeouts.sendMs, 30000);
    EXPECT_EQ(timeouts.receiveMs, 30000);
    EXPECT_GT(timeouts.totalMs, 0);
    EXPECT_GT(timeouts.proxyLookupMs, 0);
}

TEST_F(HttpClientTest, StopAbortsARequestInProgress)
{
    CStopEvent stop;
    const QString url = s_server->Base() + QStringLiteral("/silent/stop");
    // Runs on another thread so this thread can set the stop event. The lambda uses m_buffer and
    // stop by reference, and both outlive the future's wait.
    auto request = std::async(std::launch::async, [&] {
        return HttpRequest(QStringLiteral("GET"), url, nullptr, 0, m_buffer.data(), kCapacity, &stop);
    });
    // Wait until the server holds the request, so the stop lands mid-transfer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls the log every 20 ms, for at most 5 s, until the server has logged this request.
    while (s_server->Requests().empty() ||
           s_server->Requests().back().value(QStringLiteral("path")).toString() != QStringLiteral("/silent/stop")) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop.Set();
    // After the stop, the request must end within 3 s and return 0.
    ASSERT_EQ(request.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_EQ(request.get(), 0);
    EXPECT_EQ(GetHttpLastError(), kCurlErrorBase + 42);  // aborted by the progress callback
}

}  // namespace
}  // namespace q31::update
