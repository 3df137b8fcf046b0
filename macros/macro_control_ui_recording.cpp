// Recording into the selected macro: the page is locked while the capture
// runs, each captured change goes through the recorder against the rows, and
// the capture is released whenever the recording ends.
#include "macros/macro_control_ui.h"

#include "macros/input_time.h"
#include "macros/macro_limits.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>

using namespace q31::macros;
using q31::platform::InputEvent;

void CMacroControlUI::SetEditingEnabled(bool enabled)
{
    // Each control is looked up by name and skipped when the skin lacks it, so a partial skin
    // still locks what it has.
    for (const char* name : {"macro_name_tab", "macro_action_list", "macro_tab_macroaction_edit",
                             "macro_tab_macrodelay_edit"}) {
        if (QWidget* control = Find(name))
            control->setEnabled(enabled);
    }
    // The start button shows only while editing is enabled, and the stop button only while it is
    // not.
    if (QWidget* start = Find("macro_btn_starredio"))
        start->setVisible(enabled);
    if (QWidget* stop = Find("macro_btn_stopredio"))
        stop->setVisible(!enabled);
}

void CMacroControlUI::SetCapture(IMacroCapture* capture)
{
    // The old capture is released, and the recording saved, before the pointer is replaced.
    StopRecording();
    m_capture = capture;
}

// Reads the fixed delay field and writes the value used back into it. Text that is not a number
// keeps the current fixed delay. A 64-bit parse lets long digit strings clamp instead of failing:
// "-20" becomes 0, and anything above kMaxDelay becomes kMaxDelay.
int CMacroControlUI::ReadFixedDelay()
{
    auto* field = findChild<QLineEdit*>(QStringLiteral("macro_fixed_time_edit"));
    if (!field)
        return FixedDelay();
    bool ok = false;
    const qlonglong typed = field->text().trimmed().toLongLong(&ok);
    const int delay = ok ? int(std::clamp<qlonglong>(typed, 0, kMaxDelay)) : FixedDelay();
    field->setText(QString::number(delay));
    field->setCursorPosition(int(field->text().size()));
    return delay;
}

bool CMacroControlUI::StartRecording(int recordMode, int hookMode)
{
    // A second start while recording leaves the running recording alone and reports success.
    if (IsRecording())
        return true;
    // Nothing recorded may be dropped: without a macro to hold it, nothing starts.
    if (GetSelectedMacro() < 0)
        return false;
    if (recordMode == 0) {
        const auto* fixed = findChild<QAbstractButton*>(QStringLiteral("macro_check_time"));
        // A missing or unchecked box means recorded delays.
        recordMode = fixed && fixed->isChecked() ? int(RecordMode::FixedDelay) : int(RecordMode::RecordedDelays);
    }
    const auto mode = static_cast<RecordMode>(recordMode);
    // The field is read, and rewritten, only in fixed-delay mode. Otherwise the recorder gets the
    // current fixed delay.
    const int fixedDelay = mode == RecordMode::FixedDelay ? ReadFixedDelay() : FixedDelay();
    // The captured events carry times of the same clock.
    m_recorder.Start(mode, static_cast<HookMode>(hookMode), fixedDelay, InputTimeMs());
    // The page is locked and listeners are told before the capture starts, so a failed start can
    // undo both through EndRecording.
    SetEditingEnabled(false);
    emit RecordingChanged(true);
    QString failure = QStringLiteral("macro_record_failed_text");
    const auto receiver = [this](const InputEvent& input) { OnCapturedInput(input); };
    // No capture, or a capture that will not start, ends the recording without saving and shows
    // the failure text.
    if (!m_capture || !m_capture->Start(hookMode, this, receiver, failure)) {
        EndRecording(false);
        m_prompts.notice(failure);
        return false;
    }
    if (QWidget* hint = Find("macro_record_focus_hint"))
        hint->setVisible(m_capture->FocusOnly());
    return true;
}

void CMacroControlUI::StopRecording()
{
    if (IsRecording())
        EndRecording(true);
}

void CMacroControlUI::EndRecording(bool save)
{
    // The recorder stops first, so input still arriving fails the IsRecording check in
    // OnCapturedInput and is dropped.
    m_recorder.Stop();
    if (m_capture)
        m_capture->Stop();
    if (QWidget* hint = Find("macro_record_focus_hint"))
        hint->hide();
    SetEditingEnabled(true);
    emit RecordingChanged(false);
    // Only StopRecording passes true. A failed start writes nothing.
    if (save)
        SaveMacro();
}

void CMacroControlUI::OnCapturedInput(const InputEvent& input)
{
    // Input that arrives after the recording ended, or with no event list, is ignored.
    if (!IsRecording() || !ActionList())
        return;
    // The recorder works on a copy of the rows. Only the rows named in the change are moved into
    // the model.
    std::vector<EditorRow> rows = m_events.Rows();
    const RecordingChange change = m_recorder.OnInput(input, rows, SelectedRow(), StopButtonOnScreen());
    if (change.kind != RecordingChange::Kind::None)
        ShowRecordingChange(change, rows);
}

void CMacroControlUI::ShowRecordingChange(const RecordingChange& change, std::vector<EditorRow>& rows)
{
    // The changed row is either replaced in place or inserted at its position; at() checks that
    // the index lies in the copy.
    EditorRow& changed = rows.at(std::size_t(change.row));
    if (change.kind == RecordingChange::Kind::Replaced)
        m_events.Replace(change.row, std::move(changed));
    else
        m_events.Insert(change.row, std::move(changed));
    // A negative delayedRow means no other row's delay changed.
    if (change.delayedRow >= 0)
        m_events.Replace(change.delayedRow, std::move(rows.at(std::size_t(change.delayedRow))));
    SelectRow(change.selection);
    m_lastRecordedRow = change.row;
    // Restarting the timer on every change postpones the scroll while events keep coming.
    m_recordingScroll.start();
}

void CMacroControlUI::ScrollToRecorded()
{
    // The selected row wins; with none selected, the row recorded last is shown.
    const int selected = SelectedRow();
    ScrollToRow(selected >= 0 ? selected : m_lastRecordedRow);
}

QRect CMacroControlUI::StopButtonOnScreen() const
{
    const QWidget* stop = Find("macro_btn_stopredio");
    // A missing or hidden stop button gives an empty rectangle.
    if (!stop || !stop->isVisible())
        return {};
    // The capture reports points in the screen's pixels.
    const qreal ratio = stop->devicePixelRatioF();
    // At a ratio of 2, a button at logical (100, 40) sized 80×24 becomes (200, 80) sized 160×48.
    const QPointF topLeft = stop->mapToGlobal(QPointF(0, 0)) * ratio;
    return QRectF(topLeft, QSizeF(stop->size()) * ratio).toRect();
}

void CMacroControlUI::hideEvent(QHideEvent* event)
{
    // A page out of sight must not keep the keyboard.
    StopRecording();
    // The base class still gets the event once the recording has ended.
    CHorizontalLayoutUI::hideEvent(event);
}
