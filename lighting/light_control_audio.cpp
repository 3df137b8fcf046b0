// The lighting editor's music colours: showing the nine audio bytes, reading
// them back, and the change each audio colour control makes.
#include "controls/indexed_name.h"
#include "controls/quiet_controls.h"
#include "lighting/colour_text.h"
#include "platform/debug_log.h"
#include "lighting/light_control_ui.h"
#include "profiles/profile_records.h"
#include "ui/button_ui.h"
#include "ui/color_palette_ui.h"
#include "ui/notify.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <string>

namespace {

// Positions in the nine unpacked audio bytes. The two colours take three bytes each, and the last
// byte says which of them the edits, palette and swatches change.
enum AudioByte : std::size_t {
    kAudioMode = 0,
    kBackground = 1,  // R, G, B
    kForeground = 4,  // R, G, B
    kCycleColours = 7,
    kEditsForeground = 8,
};
// This audio mode draws rings in spectrum colours: no colour of its own.
constexpr int kRingsMode = 3;
// The order is R, G, B, so an edit's position here is its offset from the start of the colour it
// changes.
const std::array<std::string, 3> kAudioEdits = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

// Drops the alpha byte: 0xFF336699 put at kForeground sets bytes 4, 5 and 6 to 0x33, 0x66 and
// 0x99.
void PutColour(AudioLightSettings& audio, std::size_t at, DWORD argb)
{
    audio[at] = std::uint8_t(argb >> 16);
    audio[at + 1] = std::uint8_t(argb >> 8);
    audio[at + 2] = std::uint8_t(argb);
}

}  // namespace

void CLightControlUI::SetAudioLightInfo(DWORD word0, DWORD word1, DWORD word2)
{
    // The words are stored before anything is shown, because GetAudioLightInfo and AudioLightAfter
    // unpack m_lightInfo rather than reading every byte from the controls.
    m_lightInfo = {word0, word1, word2};
    const AudioLightSettings audio = UnpackAudioLightWords(m_lightInfo);
    q31::controls::ShowCurrentIndex(ChildAs<QComboBox>("light_combo_audiomodeSelect"), audio[kAudioMode]);
    const bool foreground = audio[kEditsForeground] != 0;
    const std::size_t shown = foreground ? kForeground : kBackground;
    ShowAudioColour(audio[shown], audio[shown + 1], audio[shown + 2]);
    q31::controls::ShowSelected(ChildAs<COptionUI>("audio_BkColor_check"), !foreground);
    q31::controls::ShowSelected(ChildAs<COptionUI>("audio_FgColor_check"), foreground);
    // The cycle check is only updated when the foreground is shown; otherwise it keeps whatever it
    // showed before.
    if (foreground)
        q31::controls::ShowSelected(ChildAs<COptionUI>("deng_7audiocolor_check"), audio[kCycleColours] != 0);
    // In rings mode both colour groups are disabled.
    const bool ownColours = audio[kAudioMode] != kRingsMode;
    EnableGroup("light_audiocolor_layout", ownColours);
    EnableGroup("audiocolorpallet_layout", ownColours);
}

void CLightControlUI::ShowAudioColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const std::array<std::uint8_t, 3> values = {red, green, blue};
    for (std::size_t i = 0; i < kAudioEdits.size(); ++i) {
        if (auto* edit = ChildAs<QLineEdit>(kAudioEdits[i].c_str())) {
            // Blocked so that filling in the stored value emits no Qt signals.
            const QSignalBlocker quiet(edit);
            edit->setText(QString::number(values[i]));
        }
    }
    const DWORD argb = kOpaque | DWORD(red) << 16 | DWORD(green) << 8 | blue;
    if (auto* palette = ChildAs<CColorPaletteUI>("deng_audioColor_Pallet")) {
        const QSignalBlocker quiet(palette);
        palette->SetSelectColor(argb);
    }
    if (auto* button = ChildAs<CButtonUI>("deng_audiocolordp_btn"))
        button->SetBkColor(argb);
}

std::array<DWORD, 3> CLightControlUI::GetAudioLightInfo(bool takeColour)
{
    // Starting from the stored words carries over the bytes no control is read for, such as the
    // colour on the side not shown.
    AudioLightSettings audio = UnpackAudioLightWords(m_lightInfo);
    // With no item selected (index -1), the stored mode is kept.
    if (const auto* combo = ChildAs<QComboBox>("light_combo_audiomodeSelect"); combo && combo->currentIndex() >= 0)
        audio[kAudioMode] = std::uint8_t(combo->currentIndex());
    const auto* cycle = ChildAs<COptionUI>("deng_7audiocolor_check");
    audio[kCycleColours] = cycle && cycle->IsSelected() ? 1 : 0;
    const auto* background = ChildAs<COptionUI>("audio_BkColor_check");
    const auto* foreground = ChildAs<COptionUI>("audio_FgColor_check");
    // Traced: only Bk selected gives 0, and only Fg or neither selected gives 1. When both are
    // selected, the result is the opposite of the stored side: a stored 0 becomes 1, and a stored
    // 1 becomes 0.
    const bool bothAndWasBackground = audio[kEditsForeground] == 0 && foreground && foreground->IsSelected();
    audio[kEditsForeground] = background && background->IsSelected() && !bothAndWasBackground ? 0 : 1;
    // The preview button's colour goes to the side chosen just above, not to the stored side.
    if (takeColour) {
        if (const auto* button = ChildAs<CButtonUI>("deng_audiocolordp_btn"))
            PutColour(audio, audio[kEditsForeground] ? kForeground : kBackground, button->GetBkColor());
    }
    return PackAudioLightWords(audio);
}

DWORD CLightControlUI::GetLightAudioColor(int number) const
{
    const QString name = QStringLiteral("audiocolor_option_%1").arg(number);
    const auto* swatch = qobject_cast<CButtonUI*>(Child(name));
    OutputDebugText(name + QStringLiteral(" GetLightAudioColor"));
    // A missing swatch gives 0.
    return swatch ? swatch->GetBkColor() : 0;
}

DWORD CLightControlUI::GetAudioPaletteColour() const
{
    const auto* palette = ChildAs<CColorPaletteUI>("deng_audioColor_Pallet");
    return palette ? palette->GetSelectColor() : kOpaque;
}

QString CLightControlUI::GetAudioEditText(int index) const
{
    // An index outside 0..2 gives an empty text, as does a missing edit.
    if (index < 0 || index >= int(kAudioEdits.size()))
        return {};
    const auto* edit = ChildAs<QLineEdit>(kAudioEdits[std::size_t(index)].c_str());
    return edit ? edit->text() : QString();
}

// Works out the audio words that a notification leads to, without storing them in m_lightInfo.
// Mode and cycle changes re-read the controls, including the colour. Side switches re-read them
// without the colour. Colour changes edit the stored bytes directly. Any other notification gives
// nothing.
std::optional<std::array<DWORD, 3>> CLightControlUI::AudioLightAfter(const TNotifyUI& msg)
{
    if (!msg.pSender)
        return std::nullopt;
    const QString name = msg.pSender->objectName();
    const auto is = [&](const char* type, const char* control) {
        return msg.sType == QLatin1String(type) && name == QLatin1String(control);
    };
    if (is("itemselect", "light_combo_audiomodeSelect") || is("selectchanged", "deng_7audiocolor_check"))
        return GetAudioLightInfo(true);
    if (is("selectchanged", "audio_BkColor_check") || is("selectchanged", "audio_FgColor_check"))
        return GetAudioLightInfo(false);
    // Every colour change below goes to the side stored in byte 8, not to the side the checks show
    // now.
    AudioLightSettings audio = UnpackAudioLightWords(m_lightInfo);
    const bool foreground = audio[kEditsForeground] != 0;
    const std::size_t edited = foreground ? kForeground : kBackground;
    if (is("colorchanged", "deng_audioColor_Pallet")) {
        PutColour(audio, edited, GetAudioPaletteColour());
    } else if (const auto edit = std::find(kAudioEdits.begin(), kAudioEdits.end(), name.toStdString());
               msg.sType == QLatin1String("killfocus") && edit != kAudioEdits.end()) {
        // For example, "deng_audioedit_G" is at position 1, so it sets byte edited + 1.
        const int channel = int(edit - kAudioEdits.begin());
        // The edit keeps what was typed; the stored value is the colour it stands for.
        audio[edited + std::size_t(channel)] = std::uint8_t(q31::lighting::ColourComponentOfText(GetAudioEditText(channel)));
        // Choosing one exact foreground colour switches off colour cycling; the background has no
        // such flag.
        if (foreground)
            audio[kCycleColours] = 0;
    } else if (const auto swatch = q31::controls::SplitIndexedName(name);
               msg.sType == QLatin1String("click") && swatch && swatch->prefix == QLatin1String("audiocolor_option_")) {
        // A missing swatch gives colour 0.
        PutColour(audio, edited, GetLightAudioColor(swatch->number));
        if (foreground)
            audio[kCycleColours] = 0;
    } else if (is("click", "Close_bkColor_btn")) {
        // Clears the background to black whichever side is being edited, and leaves the cycle flag
        // as it was.
        PutColour(audio, kBackground, 0);
    } else {
        return std::nullopt;
    }
    return PackAudioLightWords(audio);
}
