/*
 * Runs the modal music style dialog over a private copy of the style set. Run refuses while
 * another dialog is open; g_openMusicWindow is set by the constructor and cleared by the
 * destructor. Run creates and centres the window and returns the copy only when it closes with
 * kAccept. InitWindow fills the sliders and names. Notify then keeps the copy in step: a tab
 * selection changes the selected style, slider moves change that style's levels, and leaving a
 * name edit stores its text.
 */
#include "lighting/music_wnd.h"

#include "controls/quiet_controls.h"
#include "ui/option_ui.h"

#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using q31::lighting::kMusicStyleCount;

constexpr int kCancel = 0;
constexpr int kAccept = 1;
constexpr std::array<const char*, 3> kSliders = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};

// Points to the one open dialog; Run checks it and Current returns it.
CMusicWnd* g_openMusicWindow = nullptr;

// The number after the prefix when the name is prefix + 1 ... 4.
std::optional<int> StyleOf(const QString& name, const char* prefix)
{
    // Example: "audio_select_tab3" gives 2, while "audio_select_tab0", "audio_select_tab5" or a
    // non-numeric suffix give nothing.
    if (!name.startsWith(QLatin1String(prefix)))
        return std::nullopt;
    bool ok = false;
    const int number = name.mid(int(std::strlen(prefix))).toInt(&ok);
    return ok && number >= 1 && number <= kMusicStyleCount ? std::optional(number - 1) : std::nullopt;
}

}  // namespace

std::optional<q31::lighting::MusicStyleSet> CMusicWnd::Run(WindowImplBase& owner,
                                                          const q31::lighting::MusicStyleSet& styles)
{
    if (g_openMusicWindow)
        return std::nullopt;
    CMusicWnd window(styles);
    // The size follows the owner's DPI scale: at 1.5 the window is 553 by 414.
    const double scale = owner.GetPaintManager().GetDPIScale();
    // Two blanks: the window system shows no title for it.
    window.Create(owner.GetHWND(), QStringLiteral("  "), WS_POPUP, WS_EX_TOOLWINDOW,
                  QRect(0, 0, int(kWidth * scale), int(kHeight * scale)));
    window.GetPaintManager().SetDPI(owner.GetPaintManager().GetDPI());
    window.CenterWindow();
    // Only "okbtn" closes with kAccept; "closebtn" or any other result returns nothing.
    if (window.ShowModal() != kAccept)
        return std::nullopt;
    return window.Styles();
}

CMusicWnd* CMusicWnd::Current()
{
    return g_openMusicWindow;
}

CMusicWnd::CMusicWnd(q31::lighting::MusicStyleSet styles)
    : m_styles(std::move(styles))
{
    g_openMusicWindow = this;
}

CMusicWnd::~CMusicWnd()
{
    // The pointer is cleared only when it names this window, so destroying another instance leaves
    // the open dialog registered.
    if (g_openMusicWindow == this)
        g_openMusicWindow = nullptr;
}

void CMusicWnd::InitWindow()
{
    for (const char* name : kSliders) {
        // The range is set before ShowStyle fills in values, so levels up to 9 fit.
        if (auto* slider = m_pm.FindControl<QSlider>(QString::fromLatin1(name)))
            slider->setRange(0, q31::lighting::kStyleLevelMax);
    }
    for (int style = 0; style < kMusicStyleCount; ++style) {
        if (auto* edit = m_pm.FindControl<QLineEdit>(QStringLiteral("audio_edit_name%1").arg(style + 1)))
            edit->setText(m_styles.names[std::size_t(style)]);
    }
    ShowStyle(m_styles.selected);
}

void CMusicWnd::ShowStyle(int style)
{
    q31::controls::ShowSelected(m_pm.FindControl<COptionUI>(QStringLiteral("audio_select_tab%1").arg(style + 1)), true);
    for (int channel = 0; channel < 3; ++channel)
        q31::controls::ShowValue(m_pm.FindControl<QSlider>(QString::fromLatin1(kSliders[std::size_t(channel)])),
                                 m_styles.Level(style, channel));
}

void CMusicWnd::Notify(TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    const QString name = msg.pSender->objectName();
    if (msg.sType == QLatin1String("click")) {
        if (name == QLatin1String("okbtn"))
            Close(kAccept);
        else if (name == QLatin1String("closebtn"))
            Close(kCancel);
        return;
    }
    // Only a selection (nonzero wParam) counts, not the deselection of the previous tab.
    if (msg.sType == QLatin1String("selectchanged") && msg.wParam) {
        if (const auto style = StyleOf(name, "audio_select_tab")) {
            m_styles.selected = *style;
            ShowStyle(*style);
        }
        return;
    }
    if (msg.sType == QLatin1String("valuechanged")) {
        const auto slider = std::find(kSliders.begin(), kSliders.end(), name.toStdString());
        if (slider != kSliders.end()) {
            // The slider's position in kSliders is the channel, and the value is clamped to 0-9.
            // With style 2 selected, a green change writes levels[7].
            const int level = std::clamp(int(msg.wParam), 0, q31::lighting::kStyleLevelMax);
            m_styles.levels[std::size_t(3 * m_styles.selected + (slider - kSliders.begin()))] = level;
        }
        return;
    }
    if (msg.sType == QLatin1String("killfocus")) {
        const auto style = StyleOf(name, "audio_edit_name");
        auto* edit = qobject_cast<QLineEdit*>(msg.pSender);
        if (!style || !edit)
            return;
        // An emptied name gets the style's default name before it is stored, so leaving an edit
        // never stores an empty name.
        if (edit->text().isEmpty())
            edit->setText(q31::lighting::DefaultStyleName(*style));
        m_styles.names[std::size_t(*style)] = edit->text();
    }
}
