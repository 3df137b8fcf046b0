/*
 * The macro editor page. A name list is backed by MacroStorage, and an event table shows a
 * CMacroEventModel. SetMacroFolder wires the controls once and opens the storage; LoadMacroList
 * fills the names; selecting a name loads its events through ShowSelectedMacro. Clicks and menu
 * items arrive through OnNotify and OnMenuItem, and each edit to the events is followed by
 * SaveMacro. m_names mirrors the row texts index for index, and prompts and file dialogs go
 * through m_prompts.
 */
#include "macros/macro_control_ui.h"

#include "macros/macro_limits.h"
#include "macros/macro_mouse_events.h"
#include "ui/control_factory.h"
#include "ui/menu_wnd.h"
#include "ui/msg_wnd.h"
#include "ui/paint_manager.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableView>

namespace q31::macros {
namespace {

constexpr int kNameRowHeight = 30;
constexpr int kEventRowHeight = 30;
constexpr int kDelayColumnWidth = 72;
const QString kMacroFilter = QStringLiteral("Macro Files(*.mac)");
const QString kEventMenu = QStringLiteral("XML/Menus/macro_action_menu.xml");

// Uses the DPI of the paint manager that owns the widget, or the default when there is none.
int DpiOf(QWidget* widget)
{
    const CPaintManagerUI* manager = CPaintManagerUI::ForControl(widget);
    return manager ? manager->GetDPI() : CPaintManagerUI::kDefaultDpi;
}

}  // namespace

// Each prompt looks up the editor's top-level window only when it runs, through a QPointer, so
// once the editor is gone the boxes and dialogs have no parent. The confirm prompt is true only
// when the box returns 1; the notice prompt ignores its result.
MacroEditorPrompts DesktopPrompts(QWidget* editor)
{
    const QPointer<QWidget> owner(editor);
    const auto window = [owner] { return owner ? owner->window() : nullptr; };
    return {
        [window](const QString& textId) { return ShowMessageBox(window(), {}, textId, DpiOf(window()), true, 1) == 1; },
        [window](const QString& textId) { ShowMessageBox(window(), {}, textId, DpiOf(window()), true, 0); },
        [window] { return QFileDialog::getSaveFileName(window(), {}, {}, kMacroFilter); },
        [window] { return QFileDialog::getOpenFileName(window(), {}, {}, kMacroFilter); },
    };
}

}  // namespace q31::macros

using namespace q31::macros;

namespace {

// Recorded rows come in bursts; the list follows them once they settle.
constexpr int kRecordingScrollMs = 50;

}  // namespace

CMacroControlUI::CMacroControlUI(QWidget* parent) : CHorizontalLayoutUI(parent), m_prompts(DesktopPrompts(this))
{
    // One shot of 50 ms; each timeout runs ScrollToRecorded once.
    m_recordingScroll.setSingleShot(true);
    m_recordingScroll.setInterval(kRecordingScrollMs);
    connect(&m_recordingScroll, &QTimer::timeout, this, &CMacroControlUI::ScrollToRecorded);
}

CMacroControlUI::~CMacroControlUI()
{
    // Keyboard input never stays swallowed after the page is gone.
    if (IsRecording() && m_capture)
        m_capture->Stop();
}

QWidget* CMacroControlUI::Find(const char* name) const
{
    // findChild searches all descendants by object name and returns the first match, or null.
    return findChild<QWidget*>(QLatin1String(name));
}

QListWidget* CMacroControlUI::NameList() const
{
    return findChild<QListWidget*>(QStringLiteral("macro_name_list"));
}

QTableView* CMacroControlUI::ActionList() const
{
    return findChild<QTableView*>(QStringLiteral("macro_action_list"));
}

void CMacroControlUI::SetMacroFolder(const QString& folder)
{
    // Only the first folder wires the controls; a later folder replaces the storage without adding
    // a second delegate, validator or connection.
    if (!m_storage)
        WireControls();
    m_storage = std::make_unique<MacroStorage>(folder);
}

void CMacroControlUI::WireControls()
{
    if (QTableView* list = ActionList()) {
        list->setModel(&m_events);
        // The delegate is parented to the list, which deletes it.
        list->setItemDelegateForColumn(CMacroEventModel::kDelayColumn, new CMacroDelayDelegate(list));
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        list->setShowGrid(false);
        list->setWordWrap(false);
        list->horizontalHeader()->hide();
        list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        list->horizontalHeader()->setSectionResizeMode(CMacroEventModel::kDelayColumn, QHeaderView::Fixed);
        list->horizontalHeader()->resizeSection(CMacroEventModel::kDelayColumn, kDelayColumnWidth);
        // Rows of one fixed height: the view never measures a row it does not paint.
        list->verticalHeader()->hide();
        list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        list->verticalHeader()->setDefaultSectionSize(kEventRowHeight);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu opens only over a row; a click on empty space is ignored.
        connect(list, &QTableView::customContextMenuRequested, this, [this, list](const QPoint& at) {
            if (list->indexAt(at).isValid())
                OpenEventMenu(list->viewport()->mapToGlobal(at));
        });
        // A delay typed and left is saved, as every other change is.
        connect(&m_events, &CMacroEventModel::DelayEdited, this, [this] { SaveMacro(); });
    }
    for (const char* name : {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"}) {
        // Each validator is owned by its field; the distance fields accept 0 to kMaxDistance.
        if (auto* field = findChild<QLineEdit*>(QLatin1String(name)))
            field->setValidator(new QIntValidator(0, kMaxDistance, field));
    }
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("macro_fixed_time_edit")))
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

void CMacroControlUI::LoadMacroList()
{
    QListWidget* list = NameList();
    if (!m_storage || !list)
        return;
    // Two entries on one file would share their events: each gets its own before any row names it.
    m_storage->StoreRepairs();
    // The list's signals stay blocked while it is rebuilt and its current row is cleared.
    const QSignalBlocker quiet(list);
    list->clear();
    m_names.clear();
    for (const MacroEntry& entry : m_storage->LoadMacroList()) {
        auto* item = new QListWidgetItem(entry.name, list);
        // The guid kept on the item is what ShowSelectedMacro later loads by.
        item->setData(Qt::UserRole, entry.guid);
        item->setSizeHint(QSize(0, kNameRowHeight));
        m_names.append(entry.name);
    }
    // After a reload nothing is selected, so the event table is emptied and the tools are
    // disabled.
    list->setCurrentRow(-1);
    RemoveAllRows();
    EnableMacroTools(false);
}

int CMacroControlUI::GetSelectedMacro() const
{
    const QListWidget* list = NameList();
    // With rows but none current, currentRow itself gives -1.
    if (!list || list->count() == 0)
        return -1;
    return list->currentRow();
}

void CMacroControlUI::EnableMacroTools(bool enabled)
{
    // Recording goes into the macro shown: without one there is nowhere to put it.
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                             "macro_btn_name_edit", "macro_btn_starredio"}) {
        if (QWidget* control = Find(name))
            control->setEnabled(enabled);
    }
}

void CMacroControlUI::ShowSelectedMacro()
{
    const int selected = GetSelectedMacro();
    if (selected < 0 || !m_storage) {
        RemoveAllRows();
        EnableMacroTools(false);
        return;
    }
    const QString guid = NameList()->item(selected)->data(Qt::UserRole).toString();
    // An item without a guid leaves the events and tools as they were.
    if (guid.isEmpty())
        return;
    EnableMacroTools(true);
    Json::Value events = m_storage->LoadMacro(guid);
    // When events are cut, MacroEventsCut carries the macro's file path, or the guid when storage
    // knows no path.
    const bool cut = CutToMacroSize(events);
    m_events.SetEvents(events);
    if (cut)
        emit MacroEventsCut(m_storage->Files().MacroPath(guid).value_or(guid));
}

void CMacroControlUI::SelectMacroRow(int row)
{
    QListWidget* list = NameList();
    {
        // The blocker ends with this scope, so the row change emits nothing and the macro is shown
        // once, below.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(row);
    }
    ShowSelectedMacro();
}

void CMacroControlUI::AppendNewestMacro()
{
    // The newest macro is taken to be the last entry storage lists.
    const std::vector<MacroEntry> entries = m_storage->LoadMacroList();
    QListWidget* list = NameList();
    if (entries.empty() || !list)
        return;
    auto* item = new QListWidgetItem(entries.back().name, list);
    item->setData(Qt::UserRole, entries.back().guid);
    item->setSizeHint(QSize(0, kNameRowHeight));
    m_names.append(entries.back().name);
    // Selecting the new row also shows its events and enables the tools.
    SelectMacroRow(list->count() - 1);
    emit MacroNamesChanged();
}

QString CMacroControlUI::AddMacro()
{
    if (!m_storage)
        return {};
    const QString name = m_storage->AddMacro();
    // An empty name means storage added nothing, so the list stays as it is.
    if (!name.isEmpty())
        AppendNewestMacro();
    return name;
}

void CMacroControlUI::RenameMacro()
{
    const int selected = GetSelectedMacro();
    const auto* field = findChild<QLineEdit*>(QStringLiteral("macro_edit_macroname"));
    if (selected < 0 || !field || !m_storage)
        return;
    const RenameResult result = m_storage->RenameMacro(selected, field->text().trimmed());
    // A negative position leaves everything unchanged without a message; an empty name shows the
    // notice with id message_text_5 and keeps the old name.
    if (result.position < 0)
        return;
    if (result.name.isEmpty()) {
        m_prompts.notice(QStringLiteral("message_text_5"));
        return;
    }
    NameList()->item(selected)->setText(result.name);
    // Kept at the same index as the list row, so m_names stays in step with the list.
    m_names[selected] = result.name;
    emit MacroNamesChanged();
}

void CMacroControlUI::OnNotify(const TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    const QString name = msg.pSender->objectName();
    // Selection and leaving the delay field are handled before clicks; leaving the delay field
    // saves the macro.
    if (msg.sType == QLatin1String("itemselect") && name == QLatin1String("macro_name_list")) {
        ShowSelectedMacro();
        return;
    }
    if (msg.sType == QLatin1String("killfocus") && name == QLatin1String("macro_delay")) {
        SaveMacro();
        return;
    }
    if (msg.sType != QLatin1String("click"))
        return;
    // Order of checks: recording starts, then stop, then mouse-move buttons, then the operations
    // that save, and last the name and file buttons, which do not call SaveMacro here.
    if (const auto recording = RecordingItemFor(name)) {
        StartRecording(recording->recordMode, recording->hookMode);
        return;
    }
    if (name == QLatin1String("macro_btn_stopredio")) {
        StopRecording();
        return;
    }
    if (const auto move = MoveButtonFor(name)) {
        InsertMouseEvent(move->message, move->variant);
        SaveMacro();
        return;
    }
    using Operation = void (CMacroControlUI::*)();
    // Each listed button runs its operation and then saves; the save button has no operation and
    // only saves.
    const std::pair<const char*, Operation> savingOperations[] = {
        {"macro_btn_up", &CMacroControlUI::MoveEventUp},
        {"macro_btn_down", &CMacroControlUI::MoveEventDown},
        {"macro_btn_uptop", &CMacroControlUI::MoveEventToTop},
        {"macro_btn_downbottom", &CMacroControlUI::MoveEventToBottom},
        {"macro_btn_delete", &CMacroControlUI::DeleteEvent},
        {"macro_btn_deleteall", &CMacroControlUI::DeleteAllEvents},
        {"macro_btn_save", nullptr},
    };
    for (const auto& [button, operation] : savingOperations) {
        if (name == QLatin1String(button)) {
            if (operation)
                (this->*operation)();
            SaveMacro();
            return;
        }
    }
    if (name == QLatin1String("macro_btn_name_add"))
        AddMacro();
    else if (name == QLatin1String("macro_btn_name_sub"))
        DeleteMacro();
    else if (name == QLatin1String("macro_btn_name_edit"))
        RenameMacro();
    else if (name == QLatin1String("macro_btn_cancel"))
        ReloadMacro();
    else if (name == QLatin1String("macro_btn_import"))
        ImportMacro();
    else if (name == QLatin1String("macro_btn_export"))
        ExportMacro();
}

void CMacroControlUI::OnMenuItem(const QString& item)
{
    // Menu items can start recording in the same way as buttons. Otherwise one item may insert
    // several mouse events, which are saved once after all of them.
    if (const auto recording = RecordingItemFor(item)) {
        StartRecording(recording->recordMode, recording->hookMode);
        return;
    }
    const std::vector<MouseInsertion> insertions = MenuItemInsertions(item);
    if (insertions.empty())
        return;
    for (const MouseInsertion& insertion : insertions)
        InsertMouseEvent(insertion.message, insertion.variant);
    SaveMacro();
}

QMenu* CMacroControlUI::OpenEventMenu(const QPoint& at)
{
    // Only one event menu is open at a time: the old one is closed before a new one is built; an
    // unknown menu gives null.
    if (m_menu)
        m_menu->close();
    m_menu = CMenuWnd::Build(kEventMenu, this);
    if (!m_menu)
        return nullptr;
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The action's object name is the item name that OnMenuItem matches.
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { OnMenuItem(action->objectName()); });
    m_menu->popup(at);
    return m_menu;
}

void q31::macros::RegisterMacroControls(CControlFactory& factory)
{
    // Registers the control under both names, so a layout that uses either one creates it.
    factory.RegisterControl<CMacroControlUI>(QStringLiteral("MacroControlUI"), QStringLiteral("CMacroControlUI"));
}
