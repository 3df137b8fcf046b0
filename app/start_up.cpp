/*
 * Runs the program's start-up and shutdown in a fixed order. It answers --help before anything
 * else, then requires a display and builds the Qt application, and may switch every device to the
 * simulator. It then loads the private fonts and takes a named mutex. A later instance only
 * broadcasts the instance message and ends. The first instance loads the skin, creates the main
 * window, optionally schedules screenshots and runs the event loop, then destroys the window
 * before releasing resources. Both paths unload the fonts last, in reverse load order.
 */
#include "app/start_up.h"

#include "app/control_classes.h"
#include "app/main_wnd.h"
#include "app/screenshots.h"
#include "app/startup_profile.h"
#include "app/private_font.h"
#include "app/registered_messages.h"
#include "audio/simulated_chip.h"
#include "platform/bus_client.h"
#include "platform/debug_log.h"
#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "sim/sim_backend_factory.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Loaded in this order into the fonts array of RunQ31 and unloaded in the reverse order at its
// end.
constexpr std::array<const char*, 4> kPrivateFontPaths = {
    "Font/Simplified_Chinese.ttf", "Font/Vorneth-Regular.otf", "Font/NotoSansThai-Regular.ttf",
    "Font/NotoSansCJKtc-Regular.otf"};

// True as soon as one of the three variables is set and non-empty; a variable set to an empty
// string counts as unset. RunQ31 checks this before the Qt application object exists, so a missing
// display ends with its own message and exit code 2.
bool DisplayReachable()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    return false;
}

// The delay in milliseconds passed to TakeScreenshotsLater after the main window is created.
constexpr int kScreenshotSettleMs = 1500;

constexpr const char* kUsage =
    "Usage: q31 [--simulate] [--screenshots FOLDER]\n"
    "The configuration tool of the Q-31 keyboard, mouse, mouse pad and headset.\n"
    "It keeps running in the tray; starting it again brings its window to the front.\n"
    "\n"
    "  --simulate            work with simulated devices instead of those plugged in\n"
    "  --screenshots FOLDER  save pictures of the main window and every device page\n"
    "                        to FOLDER, then end\n"
    "  -h, --help            show this text\n"
    "\n"
    "Debug output: QT_LOGGING_RULES=\"q31.debug=true\" q31\n";

// "--simulate": the devices are simulated, before anything opens one. False
// (with the reason) when the simulator cannot start.
bool SelectSimulator()
{
    QString error;
    auto backend = q31::sim::MakeSimulatorBackend(&error);
    // On failure neither the HID backend nor the audio chip has been switched, and RunQ31 returns
    // 1 before any font or window is made.
    if (!backend) {
        std::fprintf(stderr, "q31: cannot simulate the devices: %s\n", qPrintable(error));
        return false;
    }
    q31::hid::SetHidBackend(std::move(backend));
    q31::audio::SelectSimulatedChip();
    return true;
}

}  // namespace

void SetupResources()
{
    CPaintManagerUI::SetResourcePath(q31::SkinFolder() + QLatin1Char('/'));
    CResourceManager::GetInstance().LoadResource(QStringLiteral("res.xml"));
    CPaintManagerUI::SetTheme(QStringLiteral("STYLE"));
    q31::app::RegisterControlClasses();
}

int RunQ31(int argc, char** argv)
{
    // Searched in the raw argv, at any position and before the display check, so help is shown
    // even where no display exists.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (!DisplayReachable()) {
        std::fprintf(stderr, "q31: no display to show the window on; set DISPLAY, "
                             "or run it without one with QT_QPA_PLATFORM=offscreen\n");
        return 2;
    }
    // argc is passed by reference; Qt may remove its own options from argv, which is why later
    // options are read from arguments().
    QApplication application(argc, argv);
    q31::app::StartupMark("application object");
    QApplication::setApplicationName(QStringLiteral("Q-31"));
    // Hidden in the tray is still running: only "exit" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QApplication::arguments();
    // The option may be at any position; a simulator that cannot start ends the program here.
    if (arguments.contains(QStringLiteral("--simulate")) && !SelectSimulator())
        return 1;
    // indexOf gives -1 when the option is absent, and "> 0" also excludes the program name at
    // index 0. value() returns an empty string when the option is last, which turns screenshots
    // off. For "q31 --screenshots out" the index is 1 and the folder is "out".
    const qsizetype screenshotOption = arguments.indexOf(QStringLiteral("--screenshots"));
    const QString screenshotFolder = screenshotOption > 0 ? arguments.value(screenshotOption + 1) : QString();

    // A font that fails to load is only listed, so start-up goes on with whatever loaded.
    std::array<CPrivateFont, kPrivateFontPaths.size()> fonts;
    QStringList missingFonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (!fonts[i].Load(QString::fromLatin1(kPrivateFontPaths[i])))
            missingFonts << QString::fromLatin1(kPrivateFontPaths[i]);
    }
    // They are not shipped: the system's fonts stand in, and the log says so once.
    if (!missingFonts.isEmpty())
        OutputDebugText(QStringLiteral("private fonts not found, the system's fonts stand in: %1")
                            .arg(missingFonts.join(QStringLiteral(", "))));

    q31::app::StartupMark("fonts");
    // The id logged next is the one a later instance broadcasts.
    RegisterInstanceMessage();
    OutputDebugText(QString::asprintf("软件标示：%u", g_msgInstance));

    // The mutex exists for as long as this function runs. When it was already there, another
    // instance is running: this one sends g_msgInstance with 0 and 1, skips every window step and
    // still returns 0.
    CNamedMutex instanceMutex(QStringLiteral("Q-31"));
    if (instanceMutex.AlreadyExisted()) {
        q31::bus::BroadcastBusMessage(g_msgInstance, 0, 1);
    } else {
        // The skin path, resources and control classes must be in place before CMainWnd builds its
        // window from them.
        SetupResources();
        RegisterGuidMessages();
        q31::app::StartupMark("skin resources");
        auto mainWindow = std::make_unique<CMainWnd>();
        if (mainWindow->CreateMainWindow()) {
            q31::app::StartupMark("main window created");
            if (!screenshotFolder.isEmpty())
                q31::app::TakeScreenshotsLater(*mainWindow, screenshotFolder, kScreenshotSettleMs);
            // The event loop's result is not used; the function returns 0 either way.
            application.exec();
        }
        // The window goes first, so nothing it holds outlives the resources it was built from.
        mainWindow.reset();
        CResourceManager::GetInstance().Release();
    }

    // Runs on both branches, in reverse of the load order.
    for (auto font = fonts.rbegin(); font != fonts.rend(); ++font)
        font->Unload();
    return 0;
}
