/*
 * Shows and reads the sound editor's controls, each found by its name among the editor's children.
 * The headset's sound settings call these methods and read the sliders, switches and curve combo
 * back. The equaliser options, band sliders and band labels are named by number. The curve list
 * lives in a combo whose signals are blocked while it is changed, and each band label is tied to
 * its slider the first time a band slider is set.
 */
#include "audio/voice6533_control_ui.h"

#include "audio/eq_presets.h"
#include "controls/quiet_controls.h"
#include "ui/control_factory.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSize>
#include <QSlider>

namespace {

// Row height given to each curve name in the combo's list, as its size hint.
constexpr int kCurveItemHeight = 30;

QString EqOptionName(int choice)
{
    // Choices 1 .. 13 name options "6533_eq_option_1" .. "6533_eq_option_13".
    return QStringLiteral("6533_eq_option_%1").arg(choice);
}

QString BandSliderName(int index)
{
    // Index 0 .. 9, so the first band's slider is "6533_eq_hz_slider_0".
    return QStringLiteral("6533_eq_hz_slider_%1").arg(index);
}

const QString kMicOption = QStringLiteral("6533_MicIn_option");
const QString kMicSlider = QStringLiteral("6533_MicIn_slider");
const QString kMonitorOption = QStringLiteral("6533_MicMoniter_option");
const QString kMonitorSlider = QStringLiteral("6533_MicMoniter_slider");
const QString kCustomTools = QStringLiteral("custom_eq_option_layout");
const QString kCurveCombo = QStringLiteral("custom_eq_name_combo");
const QString kCurveNameEdit = QStringLiteral("custom_eq_name_edit");

int ValueOf(const QSlider* slider)
{
    return slider ? slider->value() : -1;
}

}  // namespace

CVoice6533ControlUI::CVoice6533ControlUI(QWidget* parent) : CHorizontalLayoutUI(parent) {}

QComboBox* CVoice6533ControlUI::CurveCombo() const
{
    return m_children.As<QComboBox>(kCurveCombo);
}

void CVoice6533ControlUI::SetEqOption(int choice)
{
    // All thirteen options are cleared first, so at most one shows selected.
    for (int option = 1; option <= kCustomChoice; ++option)
        q31::controls::ShowSelected(m_children.As<COptionUI>(EqOptionName(option)), false);
    if (choice < 1 || choice > kCustomChoice) {
        m_eqChoice = 0;
        return;
    }
    q31::controls::ShowSelected(m_children.As<COptionUI>(EqOptionName(choice)), true);
    m_eqChoice = choice;
}

void CVoice6533ControlUI::SetBandSlider(int index, int gain)
{
    if (index < 0 || index >= kBandCount)
        return;
    // Connects the sliders to their labels on the first call, so later drags by the user update
    // the labels too.
    FollowBandSliders();
    q31::controls::ShowValue(m_children.As<QSlider>(BandSliderName(index)), gain);
    ShowBandGain(index);
}

void CVoice6533ControlUI::FollowBandSliders()
{
    // The flag keeps a second call from connecting every slider again, which would update each
    // label twice per change.
    if (m_followingBands)
        return;
    m_followingBands = true;
    for (int index = 0; index < kBandCount; ++index) {
        if (auto* slider = m_children.As<QSlider>(BandSliderName(index)))
            connect(slider, &QSlider::valueChanged, this, [this, index] { ShowBandGain(index); });
    }
}

void CVoice6533ControlUI::ShowBandGain(int index)
{
    auto* label = m_children.As<QLabel>(QStringLiteral("sound_eq_band_label_%1").arg(index));
    auto* slider = m_children.As<QSlider>(BandSliderName(index));
    if (!label || !slider)
        return;
    // The callers keep the index within 0 .. 9, and it picks the band's frequency.
    const int hertz = q31::audio::kEqBandFrequencies[static_cast<std::size_t>(index)];
    // Example: 1000 shows "1 kHz" and 500 shows "500 Hz"; 16000 gives "16 kHz" by integer
    // division.
    const QString band = hertz >= 1000 ? QStringLiteral("%1 kHz").arg(hertz / 1000) : QStringLiteral("%1 Hz").arg(hertz);
    const int gain = slider->value();
    // The first arg fills %1 and %2, the second fills %3: a gain of 3 at 1 kHz reads "1 kHz", a
    // new line, "+3 dB"; -2 reads "-2 dB" and 0 reads "0 dB".
    label->setText(QStringLiteral("%1\n%2%3 dB").arg(band, gain > 0 ? QStringLiteral("+") : QString()).arg(gain));
}

int CVoice6533ControlUI::GetBandSlider(int index) const
{
    if (index < 0 || index >= kBandCount)
        return -1;
    return ValueOf(m_children.As<QSlider>(BandSliderName(index)));
}

void CVoice6533ControlUI::EnableCustomTools(bool enabled)
{
    if (QWidget* tools = m_children.Find(kCustomTools))
        tools->setEnabled(enabled);
}

void CVoice6533ControlUI::SetMicOn(bool on)
{
    q31::controls::ShowSelected(m_children.As<COptionUI>(kMicOption), on);
}

void CVoice6533ControlUI::SetMonitorOn(bool on)
{
    q31::controls::ShowSelected(m_children.As<COptionUI>(kMonitorOption), on);
}

void CVoice6533ControlUI::SetMicLevel(int level)
{
    q31::controls::ShowValue(m_children.As<QSlider>(kMicSlider), level);
}

void CVoice6533ControlUI::SetMonitorLevel(int level)
{
    q31::controls::ShowValue(m_children.As<QSlider>(kMonitorSlider), level);
}

int CVoice6533ControlUI::GetMicLevel() const
{
    return ValueOf(m_children.As<QSlider>(kMicSlider));
}

int CVoice6533ControlUI::GetMonitorLevel() const
{
    return ValueOf(m_children.As<QSlider>(kMonitorSlider));
}

void CVoice6533ControlUI::SetCurveName(const QString& name)
{
    if (auto* edit = m_children.As<QLineEdit>(kCurveNameEdit)) {
        // Blocked so setting the text raises no edit notifications.
        const QSignalBlocker quiet(edit);
        edit->setText(name);
    }
}

QString CVoice6533ControlUI::GetCurveName() const
{
    const auto* edit = m_children.As<QLineEdit>(kCurveNameEdit);
    return edit ? edit->text() : QString();
}

void CVoice6533ControlUI::AddCurveName(const QString& name)
{
    QComboBox* combo = CurveCombo();
    if (!combo)
        return;
    // Signals stay blocked so that adding a name and restoring the selection reach no listener as
    // a user's choice.
    const QSignalBlocker quiet(combo);
    const int selected = combo->currentIndex();
    combo->addItem(name, name);
    combo->setItemData(combo->count() - 1, QSize(0, kCurveItemHeight), Qt::SizeHintRole);
    // The first item of an empty combo would otherwise become its selection.
    combo->setCurrentIndex(selected);
}

int CVoice6533ControlUI::GetCurveSelection() const
{
    const QComboBox* combo = CurveCombo();
    return combo ? combo->currentIndex() : -1;
}

int CVoice6533ControlUI::GetCurveCount() const
{
    const QComboBox* combo = CurveCombo();
    return combo ? combo->count() : 0;
}

QString CVoice6533ControlUI::GetCurveNameAt(int index) const
{
    const QComboBox* combo = CurveCombo();
    // An index outside the list gives an empty text.
    return combo ? combo->itemText(index) : QString();
}

void CVoice6533ControlUI::SelectCurve(int index)
{
    q31::controls::ShowCurrentIndex(CurveCombo(), index);
    // Any selection change empties the typed name, so a later SaveCurve with no name overwrites
    // the selected curve.
    SetCurveName({});
}

void CVoice6533ControlUI::RemoveCurveAt(int index)
{
    if (QComboBox* combo = CurveCombo()) {
        // Blocked, so removing the current item raises no selection change.
        const QSignalBlocker quiet(combo);
        combo->removeItem(index);
    }
}

void CVoice6533ControlUI::RemoveAllCurves()
{
    if (QComboBox* combo = CurveCombo()) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
}

namespace q31::audio {

void RegisterVoice6533Control(CControlFactory& factory)
{
    factory.RegisterControl<CVoice6533ControlUI>(QStringLiteral("Voice6533Control"),
                                                 QStringLiteral("CVoice6533ControlUI"));
}

}  // namespace q31::audio
