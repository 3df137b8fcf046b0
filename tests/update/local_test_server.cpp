/*
 * Starts the update tests' server as a child Python process, reads the port it prints on its first
 * output line, and later reads back its log, where each received request is one JSON line. The
 * openssl-made certificates are created once per test program and shared by every server. Each
 * server gets its own temporary folder for its log. LocalServerTest keeps a single server for a
 * whole suite: it is created in SetUpTestSuite, checked in each test's SetUp, and deleted in
 * TearDownTestSuite.
 */
#include "tests/update/local_test_server.h"

#include "tests/common/sanitizer_limits.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace q31::test {
namespace {

// The limit for each openssl run, for the server's start and first line, and for its shutdown.
constexpr int kStartMs = 10000;

// Runs openssl and throws with its error output if it exits non-zero or does not finish within
// kStartMs.
void RunOpenssl(const QStringList& arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(kStartMs) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + openssl.readAllStandardError().toStdString());
}

TestCertificates MakeCertificates(const TempFolder& folder)
{
    const QString dir = QString::fromStdString(folder.Path()) + QLatin1Char('/');
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
               QStringList{QStringLiteral("-keyout"), dir + "ca.key", QStringLiteral("-out"), dir + "ca.pem",
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=Q-31 test authority")});
    RunOpenssl(QStringList{QStringLiteral("req")} + ecKey +
               QStringList{QStringLiteral("-keyout"), dir + "server.key", QStringLiteral("-out"),
                           dir + "server.csr", QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QFile extensions(dir + "server.ext");
    if (!extensions.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write server.ext");
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    const auto sign = [&](const QString& out, const QString& days) {
        RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), dir + "server.csr",
                    QStringLiteral("-CA"), dir + "ca.pem", QStringLiteral("-CAkey"), dir + "ca.key",
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), out, QStringLiteral("-days"), days,
                    QStringLiteral("-extfile"), dir + "server.ext"});
    };
    sign(dir + "server.pem", QStringLiteral("2"));
    // A validity of -1 days makes a certificate that is already expired when it is created.
    sign(dir + "expired.pem", QStringLiteral("-1"));
    return {dir + "ca.pem", dir + "server.pem", dir + "expired.pem", dir + "server.key"};
}

// Builds "/kind/" followed by the bytes in unpadded URL-safe Base64, so any bytes fit in one path
// segment.
QString Segment(const char* kind, const QByteArray& bytes)
{
    return QStringLiteral("/%1/").arg(QLatin1String(kind)) +
           QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

// Function-local statics: the folder and certificates are made on the first call and kept until
// the program ends, so every server and test shares them.
const TestCertificates& Certificates()
{
    static const TempFolder folder;
    static const TestCertificates certificates = MakeCertificates(folder);
    return certificates;
}

void KeepRequestsLocal()
{
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
}

LocalTestServer::LocalTestServer(Scheme scheme)
    : m_log(QString::fromStdString(m_folder.Path()) + QStringLiteral("/requests.jsonl")),
      m_process(std::make_unique<QProcess>()),
      m_scheme(scheme == Scheme::Http ? QStringLiteral("http") : QStringLiteral("https"))
{
    // Runs before the child starts, so proxy settings left by an earlier test do not apply to the
    // server or its clients.
    KeepRequestsLocal();
    QStringList arguments = {QStringLiteral(Q31_TEST_SERVER_SCRIPT), QStringLiteral("--log"), m_log};
    if (scheme != Scheme::Http) {
        const TestCertificates& certificates = Certificates();
        arguments << QStringLiteral("--cert")
                  << (scheme == Scheme::Https ? certificates.serverCertificate : certificates.expiredCertificate)
                  << QStringLiteral("--key") << certificates.serverKey;
    }
    // The server's errors go straight to the test's output, while stdout stays free for reading
    // the port.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(Q31_TEST_PYTHON), arguments);
    // On a failed start, m_port stays 0 and IsRunning reports false.
    if (!m_process->waitForStarted(kStartMs))
        return;
    // Waits until a whole line is ready, or until a wait times out. An unreadable or missing line
    // parses as 0, which again means not running.
    while (!m_process->canReadLine() && m_process->waitForReadyRead(kStartMs)) {
    }
    m_port = m_process->readLine().trimmed().toInt();
}

LocalTestServer::~LocalTestServer()
{
    m_process->kill();
    m_process->waitForFinished(kStartMs);
}

QString LocalTestServer::Base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme).arg(m_port);
}

// Rereads the whole log on every call, one JSON object per line. A log that cannot be opened
// yields an empty list.
std::vector<QJsonObject> LocalTestServer::Requests() const
{
    std::vector<QJsonObject> requests;
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    while (!log.atEnd())
        requests.push_back(QJsonDocument::fromJson(log.readLine()).object());
    return requests;
}

int FreedPort()
{
    // Binds with port 0 so the system picks a free port, reads that port back with getsockname,
    // then closes the socket without ever listening.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    if (!bound)
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    return ntohs(address.sin_port);
}

QString AnswerSegment(const QByteArray& answer)
{
    return Segment("answer", answer);
}

QString PaddedAnswerSegment(const QByteArray& answer)
{
    return Segment("padded", answer);
}

QString AnswersByKeySegment(const QJsonObject& answers)
{
    return Segment("bykey", QJsonDocument(answers).toJson(QJsonDocument::Compact));
}

QString HeaderOf(const QJsonObject& request, const QString& name)
{
    // Headers are logged as [name, value] pairs. Names are compared case-insensitively, and the
    // first match wins.
    for (const QJsonValue& header : request.value(QStringLiteral("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return {};
}

void LocalServerTest::SetUpTestSuite()
{
    // One HTTPS server for the whole suite, shared through s_server by each test.
    s_server = new LocalTestServer();
}

void LocalServerTest::TearDownTestSuite()
{
    delete s_server;
    s_server = nullptr;
}

void LocalServerTest::SetUp()
{
    Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();  // the server is a child process
    // Every test needs the suite's server. A server that never reported its port fails the test
    // here.
    ASSERT_TRUE(s_server->IsRunning());
}

}  // namespace q31::test
