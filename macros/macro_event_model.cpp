/*
 * Serves the events of the shown macro to a table view as rows of name, action and delay. Two
 * vectors are kept in step, index for index: the stored rows and a look worked out once per row
 * change, so painting only reads the look. Every edit goes through Qt's begin and end pairs or
 * dataChanged, so attached views update only what changed. Only the delay cell can be edited,
 * through setData, which also emits DelayEdited. Update takes back rows after a save without
 * working out their looks again.
 */
#include "macros/macro_event_model.h"

#include "macros/macro_event.h"
#include "profiles/json_file.h"
#include "ui/resource_manager.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>

using namespace q31::macros;

namespace {

// The skin's colours of a press and a release.
const QColor kDownColour(0x00, 0xff, 0xb4);
const QColor kUpColour(0x9a, 0xa0, 0xa6);

QString TextOf(const QString& id)
{
    // An empty id gives empty text without asking the resource manager.
    return id.isEmpty() ? QString() : CResourceManager::GetInstance().GetText(id);
}

EventRowLook LookOfRow(const EditorRow& row)
{
    // A stored row's look comes from parsing its event text again.
    return LookOfEvent(q31::ParseJsonText(row.eventText));
}

}  // namespace

int CMacroEventModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CMacroEventModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CMacroEventModel::data(const QModelIndex& index, int role) const
{
    // A row outside the vectors gives an empty value for any role.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const EventRowLook& look = m_looks[std::size_t(index.row())];
    switch (index.column()) {
    case kNameColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return TextOf(look.nameKey);
        break;
    case kActionColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            // A press or a release shows a translated caption in its colour. Any other style shows
            // the look's own text, such as a move's distance.
            if (look.actionStyle == kDownActionStyle)
                return TextOf(QStringLiteral("macro_action_down_text"));
            if (look.actionStyle == kUpActionStyle)
                return TextOf(QStringLiteral("macro_action_up_text"));
            return look.actionText;
        }
        if (role == Qt::ForegroundRole && look.actionStyle == kDownActionStyle)
            return kDownColour;
        if (role == Qt::ForegroundRole && look.actionStyle == kUpActionStyle)
            return kUpColour;
        break;
    case kDelayColumn:
        // The delay is kept and returned as text, so a delay typed empty shows empty.
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
            return m_rows[std::size_t(index.row())].delay;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    default:
        break;
    }
    return {};
}

bool CMacroEventModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole edits of an existing delay cell are accepted; the other columns stay
    // read-only.
    if (role != Qt::EditRole || !index.isValid() || index.column() != kDelayColumn ||
        index.row() >= int(m_rows.size()))
        return false;
    const QString typed = value.toString().trimmed();
    // Text is trimmed first, so " 25 " stores "25". Empty text or up to six digits passes.
    // "1234567", "-5" and "1.5" are refused, and the row keeps its delay.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,6}$"));
    if (!digits.match(typed).hasMatch())
        return false;
    m_rows[std::size_t(index.row())].delay = typed;
    emit dataChanged(index, index);
    // DelayEdited comes after dataChanged, so listeners already see the new text.
    emit DelayEdited(index.row());
    return true;
}

Qt::ItemFlags CMacroEventModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every cell can be selected, but only delay cells can be edited.
    return index.column() == kDelayColumn ? flags | Qt::ItemIsEditable : flags;
}

void CMacroEventModel::SetEvents(const Json::Value& events)
{
    // One reset instead of many row inserts refreshes the view once, however many events there
    // are.
    beginResetModel();
    m_rows.clear();
    m_looks.clear();
    m_rows.reserve(events.size());
    m_looks.reserve(events.size());
    // Looks are worked out from the event objects directly, without going through the text.
    for (const Json::Value& event : events) {
        m_rows.push_back(RowOfEvent(event));
        m_looks.push_back(LookOfEvent(event));
    }
    endResetModel();
}

void CMacroEventModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_looks.clear();
    endResetModel();
}

void CMacroEventModel::Insert(int position, EditorRow row)
{
    // Out-of-range positions are clamped: -3 inserts at the top, and a position past the end
    // appends.
    position = std::clamp(position, 0, int(m_rows.size()));
    beginInsertRows({}, position, position);
    // The look is worked out before the row is moved into the vector, which leaves the parameter
    // empty.
    m_looks.insert(m_looks.begin() + position, LookOfRow(row));
    m_rows.insert(m_rows.begin() + position, std::move(row));
    endInsertRows();
}

void CMacroEventModel::Remove(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    m_looks.erase(m_looks.begin() + row);
    endRemoveRows();
}

void CMacroEventModel::Move(int from, int to)
{
    const int count = int(m_rows.size());
    // Out-of-range or equal positions change nothing and emit nothing.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Qt names the place before which the row lands, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    const auto shift = [from, to](auto& rows) {
        if (to > from)
            std::rotate(rows.begin() + from, rows.begin() + from + 1, rows.begin() + to + 1);
        else
            std::rotate(rows.begin() + to, rows.begin() + from, rows.begin() + from + 1);
    };
    shift(m_rows);
    shift(m_looks);
    endMoveRows();
}

void CMacroEventModel::Replace(int row, EditorRow content)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // The look is worked out before the content is moved in.
    m_looks[std::size_t(row)] = LookOfRow(content);
    m_rows[std::size_t(row)] = std::move(content);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void CMacroEventModel::Update(const std::vector<EditorRow>& rows)
{
    // Only the rows present in both vectors are copied; extra rows on either side stay as they
    // are.
    const std::size_t count = std::min(rows.size(), m_rows.size());
    if (count == 0)
        return;
    // A save changes delays and event texts, never what an event is.
    for (std::size_t i = 0; i < count; ++i)
        m_rows[i] = rows[i];
    emit dataChanged(index(0, kDelayColumn), index(int(count) - 1, kDelayColumn));
}
