// The settings window: its language list, the update run against the update
// tests' local HTTPS server (what the service says shown as plain text, why an
// answer failed, a link only to a safe page, nothing asked without a service),
// the close rule while an updating program works, and that program's progress
// arriving over the bus through the main window.
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/set_wnd.h"
#include "tests/app/desktop_test.h"
#include "tests/common/sanitizer_limits.h"
#include "tests/update/local_test_server.h"
#include "ui/resource_manager.h"
#include "update/update_component.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <tuple>

namespace {

using namespace q31::update;
using q31::test::AnswerSegment;
using q31::test::LocalTestServer;

constexpr int kCheckMs = 10000;
// Name of the registered message that carries an updating program's progress, the first entry of
// kGuidMessageNames; PostProgress sends it by this name.
const QString kProgressName = QString::fromLatin1(kGuidMessageNames[0]);

// Answers served by the local service: an application newer than any installed build, one older
// than it, and mouse firmware whose path is an https address.
const QByteArray kNewerApplication = R"({"name":"AP_99","version":"99","version_name":"V9.9","path":"p"})";
const QByteArray kOlderApplication = R"({"name":"AP_1","version":"1","version_name":"V0.0.1","path":"p"})";
const QByteArray kNewerMouse =
    R"({"path":"https://example.invalid/ms.bin","name":"MS_0106","version_name":"V1.0.6","version":"0106","device_id":3})";

// The answer of a newer application whose version name and path are these.
QByteArray NewerApplication(const QString& versionName, const QString& path)
{
    // Builds the same answer as kNewerApplication, with the version name and path chosen by the
    // caller.
    return QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("AP_99")},
                                     {QStringLiteral("version"), QStringLiteral("99")},
                                     {QStringLiteral("version_name"), versionName},
                                     {QStringLiteral("path"), path}})
        .toJson();
}

// The links the desktop was asked to open.
class CLinkCatcher : public QObject {
    Q_OBJECT
public:
    // Sends every https URL the desktop is asked to open to the Open slot instead, found by name;
    // the handler is removed again when the catcher is destroyed.
    CLinkCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
    ~CLinkCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    // Only records the URL, so tests can check exactly which addresses a click asked to open.
    void Open(const QUrl& url) { opened.append(url); }
};

// Remembers what the settings window tells the main window.
class CLanguageTarget : public IMessageReceiver {
public:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        // Keeps each message with its wParam in arrival order and drops lParam.
        received.emplace_back(message, wParam);
        return 0;
    }
    // The settings window is given this QObject as the receiver's context.
    QObject* MessageContext() override { return &context; }

    QObject context;
    std::vector<std::pair<UINT, WPARAM>> received;
};

// The program's debug lines while it lives, from any thread.
class CDebugLines {
public:
    // The handler below is a capture-free lambda so that it converts to a QtMessageHandler; it
    // therefore reaches the list only through the static pointer, and the mutex guards that
    // pointer against messages from other threads.
    CDebugLines()
    {
        {
            std::lock_guard lock(s_mutex);
            s_lines = &m_lines;
        }
        // Switches on the q31.debug category so its debug lines reach the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("q31.debug=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            std::lock_guard lock(s_mutex);
            if (s_lines)
                s_lines->append(text);
        });
    }
    ~CDebugLines()
    {
        // Restores the previous handler and clears the filter rules before nulling the pointer; a
        // message arriving on another thread in between still finds the list alive, since the
        // pointer is cleared under the lock.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        std::lock_guard lock(s_mutex);
        s_lines = nullptr;
    }
    QStringList Lines() const
    {
        // Returns a copy taken under the lock, so the caller can read it while the handler keeps
        // appending.
        std::lock_guard lock(s_mutex);
        return m_lines;
    }

private:
    static inline std::mutex s_mutex;
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

QString Text(const char* id)
{
    return CResourceManager::GetInstance().GetText(QString::fromLatin1(id));
}

class SetWndTest : public q31::test::DesktopTest {
protected:
    // The suite's service (and its certificates) are child processes.
    static void SetUpTestSuite()
    {
        // The skip is repeated in SetUp, since the service and its certificates run as child
        // processes started here.
        Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
        // KeepRequestsLocal is called before the server is created; the one server is shared by
        // every test in the suite and deleted in TearDownTestSuite.
        q31::test::KeepRequestsLocal();
        s_server = new LocalTestServer(LocalTestServer::Scheme::Https);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        DesktopTest::SetUp();
        Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
        ASSERT_TRUE(s_server->IsRunning());
    }
    void TearDown() override
    {
        // The settings window is destroyed first; then the update keys that OpenMainWindow writes
        // are removed from the user's Q-31 settings, so the next test does not pick them up.
        m_settings.reset();
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Q-31"),
                           QStringLiteral("Q-31"));
        settings.remove(QStringLiteral("UpdateServiceUrl"));
        settings.remove(QStringLiteral("UpdateCaFile"));
        DesktopTest::TearDown();
    }

    static UpdateService Answering(const QByteArray& answer)
    {
        UpdateService service;
        // The answer itself is part of the address through AnswerSegment, so each test picks what
        // the service returns, and the test authority is passed as an extra CA so the HTTPS answer
        // can be checked.
        service.address = s_server->Base() + AnswerSegment(answer);
        service.extraCaFile = q31::test::Certificates().authority;
        return service;
    }

    static std::vector<UpdateComponent> ApplicationOnly()
    {
        // No devices, only the installed application version.
        return ListedComponents({}, ReadInstalledAppVersion());
    }

    // A settings window on its own, shown without a modal run, its check started.
    CSetWnd& OpenSettings(std::vector<UpdateComponent> components, const UpdateService& service, int language = 0)
    {
        // Replacing m_settings destroys any earlier window first; WS_VISIBLE shows the new one
        // straight away, without a modal run.
        m_settings = std::make_unique<CSetWnd>(&m_target, language, std::move(components), service);
        m_settings->Create(nullptr, QStringLiteral("SetWnd"), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW);
        return *m_settings;
    }

    bool CheckEnds() const
    {
        // True once the status has left kStatusChecking, false when that takes longer than
        // kCheckMs.
        return QTest::qWaitFor([this] { return m_settings->GetUpdateStatus() != kStatusChecking; }, kCheckMs);
    }

    template <class T = QWidget>
    T* Control(const char* name) const
    {
        // Looks the control up through the window's paint manager by object name; null when there
        // is none.
        return m_settings->GetPaintManager().FindControl<T>(QString::fromLatin1(name));
    }

    void Click(const char* name) const
    {
        auto* button = Control<QAbstractButton>(name);
        ASSERT_TRUE(button) << name;
        button->click();
    }

    // Open means the window exists and is still visible; a refused close leaves it visible.
    bool IsOpen() const { return m_settings->GetHWND() && m_settings->GetHWND()->isVisible(); }

    // Runs body while the main window's settings window is open, then closes
    // it the window manager's way.
    void WhileSettingsOpen(const std::function<void(QWidget& window)>& body)
    {
        // The settings window is opened by the main window, so it is found by polling top-level
        // widgets for a visible SetWnd; close() then goes through its close event as a window
        // manager close would.
        bool finished = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QLatin1String("SetWnd") || !window->isVisible())
                    continue;
                poll.stop();
                body(*window);
                window->close();
                finished = true;
                return;
            }
        });
        poll.start();
        // Allows three times kCheckMs, because the body itself may wait up to kCheckMs more than
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 3 * kCheckMs));
    }

    CMainWnd& OpenMainWindow(const QByteArray& answer)
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Q-31"), QStringLiteral("Q-31"));
        settings.setValue(QStringLiteral("UpdateServiceUrl"), s_server->Base() + AnswerSegment(answer));
        settings.setValue(QStringLiteral("UpdateCaFile"), q31::test::Certificates().authority);
        // Synced so that the main window, which reads these keys when it is created, sees the
        // service address and CA file.
        settings.sync();
        m_window = std::make_unique<CMainWnd>();
        EXPECT_TRUE(m_window->CreateMainWindow());
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_window->GetHWND()->isVisible(); }, kCheckMs));
        return *m_window;
    }

    static inline LocalTestServer* s_server = nullptr;
    CLanguageTarget m_target;
    std::unique_ptr<CSetWnd> m_settings;
};

QString ChildText(QWidget& window, const char* name, int index = 0)
{
    const QList<QLabel*> labels = window.findChildren<QLabel*>(QString::fromLatin1(name));
    // An index past the labels found gives an empty string, so callers can wait for a label to
    // appear.
    return index < labels.size() ? labels[index]->text() : QString();
}

// Sends the updating program's progress with q31-msg, as that program would.
bool PostProgress(WPARAM kind, LPARAM value)
{
    QProcess program;
    // q31-msg is sent the main window's class name, the progress message's name and the two
    // numbers as its arguments.
    program.start(QStringLiteral(Q31_MSG_PROGRAM),
                  {QStringLiteral("--to"), QString::fromLatin1(CMainWnd::kClassName), kProgressName,
                   QString::number(kind), QString::number(value)});
    // The main window answers from this thread's event loop.
    return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, kCheckMs) &&
           program.exitCode() == 0;
}

}  // namespace

TEST_F(SetWndTest, WithoutDevicesOnlyTheApplicationIsListedWithThisBuildsVersion)
{
    CMainWnd& main = OpenMainWindow(kOlderApplication);
    // The main window is asked to open its settings window the same way a message would, and the
    // body runs once that window is visible.
    main.HandleMessage(CMainWnd::kOpenSettings, 0, 0);
    WhileSettingsOpen([](QWidget& window) {
        EXPECT_EQ(window.size(), QSize(CSetWnd::kWidth, CSetWnd::kHeight));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ChildText(window, "update_item_name").isEmpty(); }, kCheckMs));
        EXPECT_EQ(window.findChildren<QLabel*>(QStringLiteral("update_item_name")).size(), 1);
        EXPECT_EQ(ChildText(window, "update_item_name"), QStringLiteral("AP"));
        // The installed version is shown with a V in front of this build's version text.
        EXPECT_EQ(ChildText(window, "update_item_installed"), QStringLiteral("V") + InstalledAppVersionText());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ChildText(window, "Update_Status_text").startsWith(Text("UpdateIsLastText")); }, kCheckMs));
    });
}

TEST_F(SetWndTest, ChoosingTheSecondLanguageTellsTheMainWindowItsIndex)
{
    OpenSettings(ApplicationOnly(), Answering(kOlderApplication));
    auto* combo = Control<QComboBox>("Language_combox_info");
    ASSERT_TRUE(combo);
    ASSERT_GE(combo->count(), 2);
    // The current language is shown without telling anyone.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(m_target.received.empty());

    combo->setCurrentIndex(1);
    ASSERT_EQ(m_target.received.size(), 1u);
    // Changing the selection sends exactly one kLanguageChanged to the target, with the new index
    // as wParam.
    EXPECT_EQ(m_target.received[0], (std::pair<UINT, WPARAM>{CSetWnd::kLanguageChanged, 1}));
    EXPECT_EQ(m_settings->GetLanguageIndex(), 1);
}

TEST_F(SetWndTest, StoredLanguageOutsideTheListSelectsNothing)
{
    // A negative index and two indices past the start of the list are each expected to leave the
    // combo with no selection and send nothing.
    for (int stored : {-1, 2, 99}) {
        OpenSettings(ApplicationOnly(), Answering(kOlderApplication), stored);
        auto* combo = Control<QComboBox>("Language_combox_info");
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentIndex(), -1) << stored;
        EXPECT_TRUE(m_target.received.empty());
        m_settings.reset();
    }
}

TEST_F(SetWndTest, DpiOutsideTheStepsIsLoggedAndBecomes96)
{
    OpenSettings(ApplicationOnly(), Answering(kOlderApplication));
    // 144 is taken as it is; the log is only set up afterwards, so it collects only what the call
    // with 110 prints.
    m_settings->SetDPI(144);
    EXPECT_EQ(m_settings->GetDPI(), 144);
    CDebugLines log;
    m_settings->SetDPI(110);
    // 110 falls back to 96 and logs one line, and the window keeps its fixed size.
    EXPECT_EQ(m_settings->GetDPI(), 96);
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("SET_WND DPI SET ERROR")));
    EXPECT_EQ(m_settings->GetHWND()->size(), QSize(CSetWnd::kWidth, CSetWnd::kHeight));
}

TEST_F(SetWndTest, UpdateRunOffersTheNewerFirmwareAndAsksTheService)
{
    // Table entry 0 is given installed version 0x0105 and placed ahead of the application line, so
    // lines[0] below is the mouse.
    UpdateComponent mouse = UpdateComponentTable().at(0);
    mouse.version = 0x0105;
    std::vector<UpdateComponent> components = ApplicationOnly();
    components.insert(components.begin(), mouse);
    const std::size_t before = s_server->Requests().size();
    OpenSettings(components, Answering(kNewerMouse));
    EXPECT_EQ(Control<QLabel>("Update_Status_text")->text(), Text("GetUpdateInfoText"));
    EXPECT_FALSE(Control("update_status_ring")->isHidden());
    ASSERT_TRUE(CheckEnds());

    EXPECT_EQ(m_settings->GetUpdateStatus(), kStatusHaveUpdate);
    EXPECT_EQ(Control<QLabel>("Update_Status_text")->text(), Text("HaveUpdateInfoText"));
    EXPECT_TRUE(Control("update_status_ring")->isHidden());
    const auto& lines = m_settings->Lines();
    // Two lines, the mouse and the application, each asked about separately, so the service
    // receives two requests.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->State(), kStateNeedUpdate);
    // The offered version text comes from the answer's version field "0106", not from its
    // version_name.
    EXPECT_EQ(lines[0]->Line().availableVersionText, QStringLiteral("V0106"));
    // Nothing here installs it: no update button, a page to get it from.
    EXPECT_EQ(Control("update_fw_and_ap"), nullptr);
    ASSERT_TRUE(lines[0]->LinkButton());
    EXPECT_FALSE(lines[0]->LinkButton()->isHidden());

    const std::vector<QJsonObject> requests = s_server->Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].value(QStringLiteral("body")).toString(),
              QStringLiteral("app_key=QUORL_1_RM7D_MS_1&version=105"));
    EXPECT_TRUE(requests[before].value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/api/updates")));

    // The catcher is set up only now, so the click below is the only URL it records.
    CLinkCatcher desktop;
    lines[0]->LinkButton()->click();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/ms.bin"))});
}

TEST_F(SetWndTest, WhatTheServiceSaysIsShownAsPlainText)
{
    // Markup used as the version name, to show that labels print it as text instead of rendering
    // it.
    const QString markup = QStringLiteral("<h1 style=\"color:red\">HACKED</h1><img src=\"/etc/passwd\">");
    OpenSettings(ApplicationOnly(),
                 Answering(NewerApplication(markup, QStringLiteral("https://x.invalid/get?model=RM7D&lang=en"))));
    ASSERT_TRUE(CheckEnds());
    ASSERT_EQ(m_settings->GetUpdateStatus(), kStatusHaveUpdate);
    auto* available = m_settings->Lines()[0]->Root()->findChild<QLabel*>(QStringLiteral("update_item_available"));
    ASSERT_TRUE(available);
    EXPECT_EQ(available->textFormat(), Qt::PlainText);
    EXPECT_EQ(available->text(), markup);
    // Every label on the line has to be plain text, not just the one that shows the version.
    for (QLabel* label : m_settings->Lines()[0]->Root()->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // The link's tool tip shows the address, its characters never read as markup.
    const QString tip = m_settings->Lines()[0]->LinkButton()->toolTip();
    // The & in the query has to appear as &amp;, so the tool tip shows the characters of the
    // address instead of taking them as markup.
    EXPECT_TRUE(tip.contains(QStringLiteral("model=RM7D&amp;lang=en"))) << tip.toStdString();
}

TEST_F(SetWndTest, AnUpdateWithoutASafePageSaysToAskTheMaker)
{
    // A plain http page, an https address ending in .exe and a bare relative path each still give
    // a newer version, but no link button and nothing to open.
    for (const char* path : {"http://example.invalid/page", "https://example.invalid/Q31Setup.exe", "p"}) {
        OpenSettings(ApplicationOnly(), Answering(NewerApplication(QStringLiteral("V9.9"), QString::fromLatin1(path))));
        ASSERT_TRUE(CheckEnds());
        const CUpdateInfoListItemUI& line = *m_settings->Lines()[0];
        EXPECT_EQ(line.State(), kStateNeedUpdate) << path;
        EXPECT_TRUE(line.LinkButton()->isHidden()) << path;
        EXPECT_FALSE(line.OpenLink()) << path;
        EXPECT_EQ(line.Root()->findChild<QLabel*>(QStringLiteral("update_item_state"))->text(),
                  Text("NeedUpdateAskMakerText"));
        m_settings.reset();
    }
}

TEST_F(SetWndTest, WithoutAServiceNothingIsAskedAndTheWindowSaysSo)
{
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(QStringLiteral("en.json")));
    const std::size_t before = s_server->Requests().size();
    // A default UpdateService has no address, so the check ends without asking the service, which
    // the request count then confirms.
    OpenSettings(ApplicationOnly(), UpdateService{});
    ASSERT_TRUE(CheckEnds());
    EXPECT_EQ(m_settings->GetUpdateStatus(), kStatusNoService);
    const QString status = Control<QLabel>("Update_Status_text")->text();
    EXPECT_EQ(status, Text("NoUpdateServiceText"));
    // The status text tells the user which key to set and in which file.
    EXPECT_TRUE(status.contains(QStringLiteral("UpdateServiceUrl")));
    EXPECT_TRUE(status.contains(QStringLiteral("~/.config/Q-31/Q-31.conf")));
    EXPECT_TRUE(Control("update_status_ring")->isHidden());
    EXPECT_EQ(m_settings->Lines()[0]->Root()->findChild<QLabel*>(QStringLiteral("update_item_state"))->text(),
              Text("UpdateNotAskedText"));
    EXPECT_EQ(s_server->Requests().size(), before);
}

TEST_F(SetWndTest, EachBrokenAnswerShowsItsReason)
{
    UpdateService untrusted = Answering(kNewerApplication);
    // Without the extra CA the local certificate cannot be verified; an HTML body cannot be read
    // as an answer; the status500 path returns a server error.
    untrusted.extraCaFile.clear();
    UpdateService failing = Answering(kNewerApplication);
    failing.address = s_server->Base() + QStringLiteral("/status500");
    failing.extraCaFile = q31::test::Certificates().authority;
    const std::tuple<UpdateService, const char*, const char*> cases[] = {
        {untrusted, "NoUpdateUntrustedText", "UpdateUntrustedText"},
        {Answering("<html>maintenance</html>"), "NoUpdateUnreadableText", "UpdateUnreadableText"},
        {failing, "NoUpdateErrorStatusText", "UpdateErrorStatusText"},
    };
    for (const auto& [service, status, lineText] : cases) {
        OpenSettings(ApplicationOnly(), service);
        ASSERT_TRUE(CheckEnds());
        EXPECT_EQ(m_settings->GetUpdateStatus(), kStatusNoUpdateInfo);
        EXPECT_EQ(Control<QLabel>("Update_Status_text")->text(), Text(status));
        const CUpdateInfoListItemUI& line = *m_settings->Lines()[0];
        // Whatever the failure, the line stays up to date and its state text gives the reason.
        EXPECT_EQ(line.State(), kStateUpToDate);
        EXPECT_EQ(line.Root()->findChild<QLabel*>(QStringLiteral("update_item_state"))->text(), Text(lineText));
        m_settings.reset();
    }
}

TEST_F(SetWndTest, UnreachableServiceSaysSoAndKeepsTheApplicationLine)
{
    UpdateService service;
    // An http address at a port from FreedPort, which the test expects nothing to answer.
    service.address = QStringLiteral("http://127.0.0.1:%1").arg(q31::test::FreedPort());
    OpenSettings(ApplicationOnly(), service);
    ASSERT_TRUE(CheckEnds());
    EXPECT_EQ(m_settings->GetUpdateStatus(), kStatusNoUpdateInfo);
    EXPECT_EQ(Control<QLabel>("Update_Status_text")->text(), Text("NoUpdateInfoText"));
    // The failure still leaves the application's own line in the list.
    ASSERT_EQ(m_settings->Lines().size(), 1u);
    EXPECT_EQ(m_settings->Lines()[0]->State(), kStateUpToDate);
    EXPECT_EQ(m_settings->Lines()[0]->Root()->findChild<QLabel*>(QStringLiteral("update_item_state"))->text(),
              Text("UpdateUnreachableText"));
}

TEST_F(SetWndTest, CloseIsRefusedOnlyWhileALineDownloadsOrUpdates)
{
    OpenSettings(ApplicationOnly(), Answering(kNewerApplication));
    ASSERT_TRUE(CheckEnds());
    ASSERT_EQ(m_settings->GetUpdateStatus(), kStatusHaveUpdate);
    CUpdateInfoListItemUI& line = *m_settings->Lines()[0];

    // An updating program's progress starts the download: now the close button is refused.
    m_settings->HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressPercent, 40);
    EXPECT_EQ(line.State(), kStateDownloading);
    EXPECT_EQ(m_settings->GetUpdateStatus(), kStatusUpdating);
    EXPECT_EQ(line.Progress(), 40);
    Click("closebtn");
    EXPECT_TRUE(IsOpen());
    // The line is switched to updating by hand, to show that the Later button is refused in that
    // state as well.
    line.SetState(kStateUpdating);
    Click("laterbtn");
    EXPECT_TRUE(IsOpen());

    // The line is done: the window may go.
    m_settings->HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressLineDone, 0);
    EXPECT_EQ(line.State(), kStateUpToDate);
    EXPECT_EQ(line.Line().installedVersionText, QStringLiteral("V9.9"));
    EXPECT_EQ(m_settings->GetUpdateStatus(), kStatusLatest);
    Click("closebtn");
    EXPECT_FALSE(IsOpen());
}

TEST_F(SetWndTest, AnOfferedUpdateDoesNotHoldTheWindow)
{
    OpenSettings(ApplicationOnly(), Answering(kNewerApplication));
    ASSERT_TRUE(CheckEnds());
    ASSERT_EQ(m_settings->Lines()[0]->State(), kStateNeedUpdate);
    // An offered update with nothing in progress does not stop the window from closing.
    Click("closebtn");
    EXPECT_FALSE(IsOpen());
}

TEST_F(SetWndTest, TheWindowManagersCloseWorksWhileALineDownloads)
{
    CMainWnd& main = OpenMainWindow(kNewerApplication);
    main.HandleMessage(CMainWnd::kOpenSettings, 0, 0);
    // Progress arrives through the main window while the line is downloading; WhileSettingsOpen
    // then closes the window through its close event, and that close has to succeed where the
    // close button would be refused.
    WhileSettingsOpen([&main](QWidget& window) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ChildText(window, "update_item_state") == Text("NeedUpdateAskMakerText"); }, kCheckMs));
        main.HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressPercent, 30);
        EXPECT_EQ(ChildText(window, "update_item_state"), Text("DownloadIngText"));
    });
    // No visible SetWnd may remain once the body has run.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == QLatin1String("SetWnd") && window->isVisible());
}

TEST_F(SetWndTest, ProgressIsClampedAndIgnoredWithoutALineToUpdate)
{
    OpenSettings(ApplicationOnly(), Answering(kOlderApplication));
    ASSERT_TRUE(CheckEnds());
    CUpdateInfoListItemUI& current = *m_settings->Lines()[0];
    // An up-to-date line is nothing an updater works on.
    m_settings->HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressPercent, 50);
    m_settings->HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressLineDone, 0);
    EXPECT_EQ(current.State(), kStateUpToDate);
    EXPECT_EQ(current.Progress(), 0);
    m_settings.reset();

    OpenSettings(ApplicationOnly(), Answering(kNewerApplication));
    ASSERT_TRUE(CheckEnds());
    CUpdateInfoListItemUI& line = *m_settings->Lines()[0];
    // Values are clamped to 0–100: 250 shows as 100 and -20 as 0.
    m_settings->HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressPercent, 250);
    EXPECT_EQ(line.Progress(), 100);
    m_settings->HandleMessage(g_msgUpdateProgress, CSetWnd::kProgressPercent, -20);
    EXPECT_EQ(line.Progress(), 0);
}

TEST_F(SetWndTest, ProgressPostedOverTheBusReachesTheOpenWindow)
{
    CMainWnd& main = OpenMainWindow(kNewerApplication);
    main.HandleMessage(CMainWnd::kOpenSettings, 0, 0);
    WhileSettingsOpen([](QWidget& window) {
        const auto button = [&](const char* name) {
            return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ChildText(window, "update_item_state") == Text("NeedUpdateAskMakerText"); }, kCheckMs));

        // Past the end: the bar is full.
        ASSERT_TRUE(PostProgress(CSetWnd::kProgressPercent, 150));
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("update_progress_value"));
        ASSERT_TRUE(bar);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 100; }, kCheckMs));
        EXPECT_EQ(ChildText(window, "update_item_state"), Text("DownloadIngText"));
        button("closebtn")->click();
        EXPECT_TRUE(window.isVisible());

        ASSERT_TRUE(PostProgress(CSetWnd::kProgressLineDone, 0));
        // After LineDone the line reads UpdateOkText and the close button works again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ChildText(window, "update_item_state") == Text("UpdateOkText"); },
                                    kCheckMs));
        button("closebtn")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kCheckMs));
    });
}

#include "set_wnd_test.moc"
