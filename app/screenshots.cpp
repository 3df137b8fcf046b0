#include "app/screenshots.h"

#include "app/about_wnd.h"
#include "app/device_option_ui.h"
#include "app/lighting_owner.h"
#include "app/main_wnd.h"
#include "app/skin_frame.h"
#include "controls/device_key_button_ui.h"
#include "devices/effect_steps.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/keyboard/keyboard_light_modes.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "macros/macro_control_ui.h"
#include "platform/debug_log.h"
#include "ui/option_ui.h"
#include "update/update_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>
#include <functional>

namespace q31::app {
namespace {

constexpr int kSettleMs = 300;
// A page shown for the first time is activated and its preview started first:
// its lights (the mouse's logo among them) are lit by then.
constexpr int kFirstShowMs = 1000;
// Without any device, the pictures start after this long all the same.
constexpr qint64 kNoDeviceDeadlineMs = 15000;
// Long enough for the update check to give up on a service that is not there.
constexpr int kSettingsSettleMs = 2000;
// The keys the key tabs are pictured with: the keyboard's Q and the mouse's middle button.
constexpr int kKeyboardKeyShown = 43;
constexpr int kMouseButtonShown = 2;

bool SaveWidget(QWidget* widget, const QString& file)
{
    const bool saved = widget && widget->grab().save(file);
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

bool Save(const WindowImplBase& window, const QString& file)
{
    return SaveWidget(window.GetHWND(), file);
}

// The shown window of that class; null when none is.
QWidget* ShownWindow(const char* className)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String(className) && top->isVisible())
            return top;
    }
    return nullptr;
}

// The settings window as the settings button opens it, saved as file and closed again.
void SaveSettingsWindow(CMainWnd& window, const QString& file, std::function<void()> then)
{
    window.HandleMessage(CMainWnd::kOpenSettings, 0, 0);
    QTimer::singleShot(kSettingsSettleMs, window.GetHWND(), [&window, file, then] {
        QWidget* settings = ShownWindow("SetWnd");
        SaveWidget(settings, file);
        if (settings)
            settings->close();
        // After its modal run has ended.
        QTimer::singleShot(0, window.GetHWND(), then);
    });
}

// The settings window with the service the user configured ("settings.png"),
// then, when Q31_SCREENSHOT_UPDATE_SERVICE names a demonstration service,
// with that one ("settings_update.png"); then.
void SaveSettingsWindows(CMainWnd& window, const QString& folder, std::function<void()> then)
{
    const QString demonstration = qEnvironmentVariable("Q31_SCREENSHOT_UPDATE_SERVICE");
    SaveSettingsWindow(window, QDir(folder).filePath(QStringLiteral("settings.png")), [&window, folder, demonstration,
                                                                                         then] {
        if (demonstration.isEmpty())
            return then();
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Q-31"), QStringLiteral("Q-31"));
        settings.setValue(QLatin1String(update::kUpdateServiceSetting), demonstration);
        settings.sync();
        SaveSettingsWindow(window, QDir(folder).filePath(QStringLiteral("settings_update.png")), [then] {
            QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Q-31"), QStringLiteral("Q-31"))
                .remove(QLatin1String(update::kUpdateServiceSetting));
            then();
        });
    });
}

// Returns once the picture is taken and the window closed again.
void SaveAboutWindow(CMainWnd& window, const QString& folder)
{
    QTimer::singleShot(kSettleMs, window.GetHWND(), [folder] {
        if (CAboutWnd* about = CAboutWnd::Current()) {
            Save(*about, QDir(folder).filePath(QStringLiteral("about.png")));
            about->Close();
        }
    });
    CAboutWnd::Open(window);
}

// The colour dialog as the mouse page's first DPI stage colour opens it, saved
// as "palette.png" and cancelled; returns once it has closed.
void SavePaletteDialog(CMainWnd& window, const QString& folder)
{
    auto* swatch = window.GetPaintManager().FindControl<QAbstractButton>(QStringLiteral("DPI_color_option_0"));
    if (!swatch)
        return;
    QTimer::singleShot(kSettleMs, window.GetHWND(), [folder] {
        QWidget* dialog = ShownWindow("ColorSelectWnd");
        SaveWidget(dialog, QDir(folder).filePath(QStringLiteral("palette.png")));
        if (auto* cancel = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("closebtn")) : nullptr)
            cancel->click();
    });
    swatch->click();
}

// The title bar while the mouse page is selected, with the mouse's power display.
void SavePowerDisplay(CMainWnd& window, const QString& folder)
{
    SaveWidget(window.GetPaintManager().FindControl(QStringLiteral("title_bar")),
               QDir(folder).filePath(QStringLiteral("power.png")));
}

// The skin pop-up over the main window, as its button opens it; closed again after.
void SaveSkinPopup(CMainWnd& window, const QString& folder)
{
    QWidget* anchor = window.GetPaintManager().FindControl(QStringLiteral("skinbtn"));
    CSkinFrame* popup = CSkinFrame::Open(window.GetHWND(), anchor);
    Save(*popup, QDir(folder).filePath(QStringLiteral("skin.png")));
    popup->Close(0);
}

// The page pictured once it has settled, then back on the tab it opens on.
void SaveSettledPage(CMainWnd& window, const QString& folder, CHalvorinUSBDevice* page, const char* firstTabName,
                     const QString& file, std::function<void()> then)
{
    QTimer::singleShot(kSettleMs, window.GetHWND(), [&window, folder, page, firstTabName, file, then] {
        Save(window, QDir(folder).filePath(file));
        if (auto* first = page->findChild<COptionUI*>(QLatin1String(firstTabName)))
            first->click();
        then();
    });
}

// The page pictured on another of its tabs as file, with the key of that
// number clicked when there is one; the page goes back to the tab it opens on
// after, and then runs in any case.
void SavePageTab(CMainWnd& window, const QString& folder, CHalvorinUSBDevice* page, const char* tabName,
                 const char* firstTabName, const QString& file, std::function<void()> then, int key = -1)
{
    auto* tab = page ? page->findChild<COptionUI*>(QLatin1String(tabName)) : nullptr;
    if (!tab) {
        then();
        return;
    }
    tab->click();
    if (CDeviceKeyButtonUI* button = key >= 0 ? page->GetKeyButton(key) : nullptr)
        button->click();
    SaveSettledPage(window, folder, page, firstTabName, file, std::move(then));
}

// The keyboard in its custom colour mode, its keys painted as a person paints
// them on the lighting tab: the colour chosen in the editor, then a click on
// each key. Saved as "keyboard_custom.png", then.
void SaveKeyboardCustomColours(CMainWnd& window, const QString& folder, CHalvorinUSBDevice* page,
                               std::function<void()> then)
{
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    if (!keyboard) {
        then();
        return;
    }
    struct Paint {
        std::array<std::uint8_t, 3> colour;
        std::vector<int> keys;
    };
    // The movement keys red, the arrows blue, the function row amber, on a dim blue keyboard.
    const std::vector<Paint> paints = {
        {{0x20, 0x30, 0x60}, {}},
        {{0xFF, 0x20, 0x20}, {44, 64, 65, 66}},
        {{0x20, 0x60, 0xFF}, {96, 113, 114, 115}},
        {{0xFF, 0xA0, 0x00}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    LightSettings light = keyboard->GetLightSettingsBytes();
    light[devices::kSettingEffect] = devices::kCustomColourMode;
    light[devices::kSettingBrightness] = 4;
    light[devices::kSettingMultiColour] = 0;
    for (const Paint& paint : paints) {
        std::copy(paint.colour.begin(), paint.colour.end(), light.begin() + devices::kSettingRed);
        StoreAndSendLight(*keyboard, light);
        if (paint.keys.empty())
            keyboard->FillCustomGroup(true);
        for (const int key : paint.keys) {
            if (CDeviceKeyButtonUI* button = keyboard->GetKeyButton(key))
                button->click();
        }
    }
    keyboard->RefreshPage();
    SaveSettledPage(window, folder, page, "deng_Op_tab", QStringLiteral("keyboard_custom.png"), std::move(then));
}

// The keyboard in its music effect with the lighting tab on its music colours
// ("keyboard_music.png"), and the music style dialog as the tab's button opens
// it ("music_styles.png", cancelled); then.
void SaveKeyboardMusic(CMainWnd& window, const QString& folder, CHalvorinUSBDevice* page, std::function<void()> then)
{
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    if (!keyboard) {
        then();
        return;
    }
    LightSettings light = keyboard->GetLightSettingsBytes();
    light[devices::kSettingEffect] = devices::kKeyboardModeAudio;
    StoreAndSendLight(*keyboard, light);
    keyboard->RefreshPage();
    QTimer::singleShot(kSettleMs, window.GetHWND(), [&window, folder, keyboard, then] {
        Save(window, QDir(folder).filePath(QStringLiteral("keyboard_music.png")));
        QTimer::singleShot(kSettleMs, window.GetHWND(), [folder] {
            QWidget* dialog = ShownWindow("MusicWnd");
            SaveWidget(dialog, QDir(folder).filePath(QStringLiteral("music_styles.png")));
            if (auto* cancel = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("closebtn")) : nullptr)
                cancel->click();
        });
        // Returns once the dialog has closed.
        if (auto* open = keyboard->findChild<QAbstractButton*>(QStringLiteral("music_setting_btn")))
            open->click();
        then();
    });
}

// The keyboard page also on its macro and key tabs; the mouse page on its
// lighting, macro, key and shooting tabs; the headset page on its sound tab. The first
// macro, if any, is shown.
void SaveExtraTabs(CMainWnd& window, const QString& folder, CDeviceOptionUI& entry, std::function<void()> then)
{
    CHalvorinUSBDevice* page = entry.GetDevice();
    if (auto* editor = page ? page->findChild<CMacroControlUI*>() : nullptr) {
        if (auto* names = editor->findChild<QListWidget*>(QStringLiteral("macro_name_list")); names && names->count() > 0)
            names->setCurrentRow(0);
    }
    if (entry.GetKindName() == QLatin1String("HD")) {
        SavePageTab(window, folder, page, "6533_voice_Op_tab", "deng_Op_tab", QStringLiteral("HD_sound.png"),
                    std::move(then));
        return;
    }
    const QString macros = entry.GetKindName() + QStringLiteral("_macros.png");
    const QString keys = entry.GetKindName() + QStringLiteral("_keys.png");
    if (entry.GetKindName() != QLatin1String("mouse")) {
        SavePageTab(window, folder, page, "macro_Op_tab", "deng_Op_tab", macros, [&window, folder, page, keys, then] {
            SavePageTab(window, folder, page, "key_Op_tab", "deng_Op_tab", keys, [&window, folder, page, then] {
                SaveKeyboardCustomColours(window, folder, page, [&window, folder, page, then] {
                    SaveKeyboardMusic(window, folder, page, then);
                });
            }, kKeyboardKeyShown);
        });
        return;
    }
    SavePageTab(window, folder, page, "mouse_device_seting_option_2", "mouse_device_seting_option_0",
                QStringLiteral("mouse_lighting.png"), [&window, folder, page, macros, keys, then] {
                    SavePageTab(window, folder, page, "mouse_device_seting_option_4", "mouse_device_seting_option_0",
                                macros, [&window, folder, page, keys, then] {
                                    SavePageTab(window, folder, page, "mouse_device_seting_option_3",
                                                "mouse_device_seting_option_0", keys, [&window, folder, page, then] {
                                                    SavePageTab(window, folder, page, "mouse_device_seting_option_5",
                                                                "mouse_device_seting_option_0",
                                                                QStringLiteral("mouse_shooting.png"), then);
                                                }, kMouseButtonShown);
                                });
                });
}

// The keyboard's preview in the spectrum column wave, so that its picture shows the lights in colour.
void ShowColourfulLighting(CDeviceOptionUI& entry)
{
    constexpr DWORD kColumnWave = 1;
    constexpr DWORD kFullLevel = 4;
    constexpr DWORD kForwards = 1;
    constexpr DWORD kMultiColour = 1;
    CHalvorinUSBDevice* page = entry.GetDevice();
    if (page && entry.GetKindName() == QLatin1String("keyboard"))
        page->SetLightSettings(kColumnWave | kFullLevel << 8 | kFullLevel << 16 | kForwards << 24, kMultiColour, 0, 0);
}

void TakeNext(CMainWnd& window, const QString& folder, std::size_t next)
{
    const auto& entries = window.SelectorEntries();
    while (next < entries.size() && !entries[next]->IsEntryVisible())
        ++next;
    if (next >= entries.size()) {
        SaveAboutWindow(window, folder);
        // The way "exit" of the tray menu ends the program.
        SaveSettingsWindows(window, folder, [&window] { window.Close(IDOK); });
        return;
    }
    CDeviceOptionUI* entry = entries[next];
    ShowColourfulLighting(*entry);
    if (COptionUI* option = entry->SelectOption())
        option->click();
    QTimer::singleShot(kFirstShowMs, window.GetHWND(), [&window, folder, next, entry] {
        Save(window, QDir(folder).filePath(entry->GetKindName() + QStringLiteral(".png")));
        if (entry->GetKindName() == QLatin1String("mouse")) {
            SavePowerDisplay(window, folder);
            SavePaletteDialog(window, folder);
        }
        SaveExtraTabs(window, folder, *entry, [&window, folder, next] { TakeNext(window, folder, next + 1); });
    });
}

}  // namespace

void TakeScreenshotsLater(CMainWnd& window, const QString& folder, int settleMs)
{
    QDir().mkpath(folder);
    // The devices come one by one, later on a busy machine: the pictures start once no
    // new one has come for settleMs, or at the deadline when none comes at all.
    auto* settle = new QTimer(window.GetHWND());
    settle->setSingleShot(true);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(settle, &QTimer::timeout, settle, [&window, folder, settle, waited] {
        const bool anyShown = std::ranges::any_of(window.SelectorEntries(),
                                                  [](const CDeviceOptionUI* entry) { return entry->IsEntryVisible(); });
        if (!anyShown && waited.elapsed() < kNoDeviceDeadlineMs) {
            settle->start(int(kNoDeviceDeadlineMs - waited.elapsed()));
            return;
        }
        window.OnEntryShown({});
        settle->deleteLater();
        window.ShowAndBringToFront();
        Save(window, QDir(folder).filePath(QStringLiteral("main.png")));
        SaveSkinPopup(window, folder);
        TakeNext(window, folder, 0);
    });
    window.OnEntryShown([settle, settleMs] { settle->start(settleMs); });
    settle->start(settleMs);
}

}  // namespace q31::app
