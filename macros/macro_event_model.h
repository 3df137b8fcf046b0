#pragma once
// The events of the macro the editor shows, as the rows of a table: the
// event's name, its action and its delay, the one column the user edits. A
// row is only looked at when it is painted, so a macro of thousands of events
// shows, scrolls and changes at once.
#include "macros/macro_event_row.h"
#include "macros/macro_storage.h"

#include <QAbstractTableModel>

#include <vector>

class CMacroEventModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kNameColumn, kActionColumn, kDelayColumn, kColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A delay typed into its field: digits only, at most six.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every row anew: one per event object, each showing its stored delay.
    void SetEvents(const Json::Value& events);
    void Clear();
    void Insert(int position, q31::macros::EditorRow row);
    void Remove(int row);
    void Move(int from, int to);
    // A row whose event or delay changed.
    void Replace(int row, q31::macros::EditorRow content);
    // The rows a save normalised, in the same order.
    void Update(const std::vector<q31::macros::EditorRow>& rows);

    const std::vector<q31::macros::EditorRow>& Rows() const { return m_rows; }

signals:
    // The user changed the delay of a row.
    void DelayEdited(int row);

private:
    std::vector<q31::macros::EditorRow> m_rows;
    // How each row shows its event, worked out once per change.
    std::vector<q31::macros::EventRowLook> m_looks;
};
