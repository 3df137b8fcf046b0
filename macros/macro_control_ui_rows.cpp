// The event rows of the editor: moving, deleting and inserting them.
#include "macros/macro_control_ui.h"

#include "macros/macro_event.h"
#include "macros/macro_limits.h"
#include "macros/macro_mouse_events.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

using namespace q31::macros;

namespace {

// Rows kept in view below a row moved up or down, so the moved row stays clear of the edge.
constexpr int kLookAheadUp = 5;
constexpr int kLookAheadDown = 7;

}  // namespace

void CMacroControlUI::RemoveAllRows()
{
    m_events.Clear();
}

void CMacroControlUI::InsertRow(int position, const Json::Value& event, int delay)
{
    m_events.Insert(position, {QString::number(delay), EventText(event)});
}

// Only the first selected row counts. A missing view, a missing selection model or an empty
// selection all give -1.
int CMacroControlUI::SelectedRow() const
{
    const QTableView* list = ActionList();
    if (!list || !list->selectionModel())
        return -1;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CMacroControlUI::SelectRow(int row)
{
    QTableView* list = ActionList();
    if (!list || !list->selectionModel())
        return;
    // Any row outside the model, -1 included, clears the selection.
    if (row < 0 || row >= m_events.rowCount()) {
        list->selectionModel()->clear();
        return;
    }
    // The row becomes both the current index and the only selection.
    list->selectionModel()->setCurrentIndex(m_events.index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CMacroControlUI::ScrollToRow(int row)
{
    // Rows outside the model are ignored.
    if (QTableView* list = ActionList(); list && row >= 0 && row < m_events.rowCount())
        list->scrollTo(m_events.index(row, 0));
}

void CMacroControlUI::ScrollToEnd(bool top)
{
    if (QTableView* list = ActionList())
        top ? list->scrollToTop() : list->scrollToBottom();
}

void CMacroControlUI::MoveRow(int from, int to)
{
    // The model ignores positions that are out of range or equal, but the selection still goes to
    // the target.
    m_events.Move(from, to);
    SelectRow(to);
}

void CMacroControlUI::MoveEventUp()
{
    const int selected = SelectedRow();
    // Row 0 and no selection (-1) both stop here.
    if (selected <= 0)
        return;
    const int count = m_events.rowCount();
    MoveRow(selected, selected - 1);
    // With 20 rows and row 10 selected, the row moves to 9 and row 15 is brought into view. With
    // row 17 selected, 22 lies past the end, so the list scrolls to the bottom.
    if (selected + kLookAheadUp < count)
        ScrollToRow(selected + kLookAheadUp);
    else
        ScrollToEnd(false);
}

void CMacroControlUI::MoveEventDown()
{
    const int selected = SelectedRow();
    const int count = m_events.rowCount();
    // The last row cannot move down, and -1 means none is selected.
    if (selected < 0 || selected == count - 1)
        return;
    MoveRow(selected, selected + 1);
    // With 20 rows and row 10 selected, the row moves to 11 and row 17 is brought into view.
    if (selected + kLookAheadDown < count)
        ScrollToRow(selected + kLookAheadDown);
    else
        ScrollToEnd(false);
}

void CMacroControlUI::MoveEventToTop()
{
    const int selected = SelectedRow();
    if (selected <= 0)
        return;
    MoveRow(selected, 0);
    ScrollToEnd(true);
}

void CMacroControlUI::MoveEventToBottom()
{
    const int selected = SelectedRow();
    if (selected < 0 || selected == m_events.rowCount() - 1)
        return;
    MoveRow(selected, m_events.rowCount() - 1);
    ScrollToEnd(false);
}

void CMacroControlUI::DeleteEvent()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    m_events.Remove(selected);
    // After a deletion no row stays selected.
    SelectRow(-1);
}

void CMacroControlUI::DeleteAllEvents()
{
    RemoveAllRows();
}

int CMacroControlUI::DistanceIn(const QString& field)
{
    // An empty field name finds no field, and the distance is 0.
    auto* edit = field.isEmpty() ? nullptr : findChild<QLineEdit*>(field);
    if (!edit)
        return 0;
    // One byte on the device: the field shows the distance the event gets.
    const int distance = std::clamp(edit->text().trimmed().toInt(), 0, kMaxDistance);
    edit->setText(QString::number(distance));
    return distance;
}

void CMacroControlUI::InsertMouseEvent(unsigned message, int variant)
{
    if (!ActionList())
        return;
    // Only a move reads a distance, from the field its variant names; other mouse events get 0.
    const int distance = message == kMouseMoveMessage ? DistanceIn(DistanceFieldOf(variant)) : 0;
    const auto event = MouseEventFor({message, variant}, distance, FixedDelay());
    // No event for this message and variant means nothing is inserted.
    if (!event)
        return;
    // With no selection the event still goes after row 0 when there are rows.
    const int selected = std::max(SelectedRow(), 0);
    const int count = m_events.rowCount();
    // Clearing the selection first means that in an empty list nothing is selected afterwards.
    SelectRow(-1);
    InsertRow(count > 0 ? selected + 1 : 0, *event, FixedDelay());
    if (count > 0)
        SelectRow(selected + 1);
    // With 3 rows and row 1 selected, the event becomes row 2, selected and scrolled to. In an
    // empty list it becomes row 0, and min(1, 0) scrolls to row 0.
    ScrollToRow(std::min(selected + 1, m_events.rowCount() - 1));
}
