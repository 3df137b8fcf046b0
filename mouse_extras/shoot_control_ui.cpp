/*
 * Drives the shoot pattern panel: the gun options, a row of bullet options, edits for one bullet's
 * distances and delay, and a drawing of the pattern. SetFolders must come first, because every
 * handler returns at once until the gun files are opened. OnNotify routes the skin's
 * notifications. Picking a gun or a bullet rereads the gun's document and refreshes every control,
 * while edits and direction checks write the bullet back to the gun's file at once. Messages and
 * file dialogs go through the prompts object, which DesktopShootPrompts builds from Qt dialogs
 * parented to the control's window.
 */
#include "mouse_extras/shoot_control_ui.h"

#include "controls/indexed_name.h"
#include "controls/quiet_controls.h"
#include "mouse_extras/shoot_pattern_view.h"
#include "ui/control_factory.h"
#include "ui/control_text.h"
#include "ui/msg_wnd.h"
#include "ui/option_ui.h"
#include "ui/paint_manager.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

using namespace q31::mouse_extras;

namespace {

// Qt filters by the pattern's letter case on Linux: the shipped spelling is listed too.
const QString kShootFilter = QStringLiteral("Shoot Files(*.shoot *.Shoot)");
// WithShootSuffix appends this to a save path typed without an extension.
const QString kShootSuffix = QStringLiteral("shoot");
// Gun and bullet options are found by these prefixes plus a number from 0, such as shoot_gun_op_0
// or bullet_op_3. OnNotify matches split names against the same prefixes.
const QString kGunPrefix = QStringLiteral("shoot_gun_op_");
const QString kBulletPrefix = QStringLiteral("bullet_op_");
// Each distance or delay edit accepts up to five digits and no sign.
constexpr int kDigits = 5;

int DpiOf(QWidget* widget)
{
    // Without a widget, or without a paint manager for it, the default DPI is used.
    const CPaintManagerUI* manager = widget ? CPaintManagerUI::ForControl(widget) : nullptr;
    return manager ? manager->GetDPI() : CPaintManagerUI::kDefaultDpi;
}

// A name typed without an extension gets the one the filter shows.
QString WithShootSuffix(const QString& path)
{
    // An empty path, as from a cancelled dialog, stays empty. A name with any suffix is kept, so
    // "a.txt" is unchanged while "a" becomes "a.shoot".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + kShootSuffix;
}

bool Is(const TNotifyUI& msg, const char* type)
{
    return msg.sType == QLatin1String(type);
}

}  // namespace

namespace q31::mouse_extras {

ShootEditorPrompts DesktopShootPrompts(QWidget* editor)
{
    // The QPointer lets the prompts outlive the editor. Once the editor is destroyed, window()
    // yields null and dialogs open without a parent.
    const QPointer<QWidget> owner(editor);
    const auto window = [owner] { return owner ? owner->window() : nullptr; };
    return {
        [window](const QString& textId) { ShowMessageBox(window(), {}, textId, DpiOf(window()), true, 0); },
        [window] { return WithShootSuffix(QFileDialog::getSaveFileName(window(), {}, {}, kShootFilter)); },
        [window] { return QFileDialog::getOpenFileName(window(), {}, {}, kShootFilter); },
    };
}

void RegisterShootControls(CControlFactory& factory)
{
    // Each control is registered under two names.
    factory.RegisterControl<CShootControlUI>(QStringLiteral("ShootControlUI"), QStringLiteral("CShootControlUI"));
    factory.RegisterControl<CShootPatternViewUI>(QStringLiteral("ShootPatternView"),
                                                 QStringLiteral("CShootPatternViewUI"));
}

}  // namespace q31::mouse_extras

// The prompts are built from this control, so their dialogs take its window as parent.
CShootControlUI::CShootControlUI(QWidget* parent) : CHorizontalLayoutUI(parent), m_prompts(DesktopShootPrompts(this))
{
}

void CShootControlUI::SetFolders(const QString& userFolder, const QString& factoryFolder)
{
    // Controls are wired on the first call only. Later calls reopen the files.
    if (!m_files)
        WireControls();
    // A new pair of folders resets the selection to the first gun and the first bullet.
    m_files.emplace(userFolder, factoryFolder);
    m_files->Open();
    m_gun = 0;
    m_bullet = 0;
    ShowBullet();
}

void CShootControlUI::WireControls()
{
    // Zero digits also match, so an edit may be empty while it is being typed in. Each validator
    // is parented to its edit.
    const auto digits = QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kDigits));
    for (const char* name : {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt"}) {
        if (QLineEdit* edit = Edit(name))
            edit->setValidator(new QRegularExpressionValidator(digits, edit));
    }
    // Screen readers speak these by name; the skin gives them no words of their own.
    const std::pair<const char*, const char*> spoken[] = {
        {"bullet_x_eidt", "shoot_x_distance_text"},  {"bullet_y_eidt", "shoot_y_distance_text"},
        {"bullet_delay_eidt", "shoot_delay_text"},   {"shoot_pattern_view", "shoot_pattern_tip"},
        {"bullet_select_index", "shoot_bullet_index_tip"}, {"bullet_selected_prev", "shoot_prev_tip"},
        {"bullet_selected_next", "shoot_next_tip"},
    };
    // Controls that the skin does not have are skipped.
    for (const auto& [name, textId] : spoken) {
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            q31::ui::SetTextId(control, QLatin1String(textId), "accessibleName");
    }
}

QLineEdit* CShootControlUI::Edit(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

bool CShootControlUI::IsChecked(const char* name) const
{
    const auto* option = findChild<COptionUI*>(QLatin1String(name));
    return option && option->IsSelected();
}

int CShootControlUI::BulletOptionCount() const
{
    int count = 0;
    // Counts bullet_op_0, bullet_op_1 and so on up to the first missing number, so the count
    // depends on the skin numbering its options without gaps.
    while (findChild<COptionUI*>(kBulletPrefix + QString::number(count)))
        ++count;
    return count;
}

void CShootControlUI::SelectGun(int gun)
{
    // A gun number out of range is ignored, and the current gun stays shown.
    if (gun < 0 || gun >= kGunCount)
        return;
    m_gun = gun;
    ShowBullet();
}

void CShootControlUI::SelectBullet(int bullet)
{
    // Numbers out of range are clamped, so prev on the first bullet and next on the last leave the
    // selection in place. Without any bullet options, nothing changes.
    const int count = BulletOptionCount();
    if (count == 0)
        return;
    m_bullet = std::clamp(bullet, 0, count - 1);
    ShowBullet();
}

void CShootControlUI::ShowBullet()
{
    if (!m_files)
        return;
    // Every gun and bullet option is set, not only the new one, so exactly one of each shows as
    // selected.
    for (int gun = 0; gun < kGunCount; ++gun)
        q31::controls::ShowSelected(findChild<COptionUI*>(kGunPrefix + QString::number(gun)), gun == m_gun);
    const int count = BulletOptionCount();
    for (int bullet = 0; bullet < count; ++bullet)
        q31::controls::ShowSelected(findChild<COptionUI*>(kBulletPrefix + QString::number(bullet)),
                                    bullet == m_bullet);
    // Shown counting from one: the third of eight bullets reads "3 / 8".
    if (auto* index = findChild<QLabel*>(QStringLiteral("bullet_select_index")))
        index->setText(QStringLiteral("%1 / %2").arg(m_bullet + 1).arg(count));

    // The gun's document is read from its file on each refresh, so the controls show what is
    // stored.
    const Json::Value document = m_files->Read(m_gun);
    // A bullet the pattern does not reach yet shows as a shot without a move.
    const Bullet bullet = BulletAt(document["Events"], m_bullet).value_or(Bullet{});
    q31::controls::ShowSelected(findChild<COptionUI*>(QStringLiteral("bullet_x_check")), bullet.left);
    q31::controls::ShowSelected(findChild<COptionUI*>(QStringLiteral("bullet_y_check")), bullet.up);
    const std::pair<const char*, int> values[] = {
        {"bullet_x_eidt", bullet.x}, {"bullet_y_eidt", bullet.y}, {"bullet_delay_eidt", bullet.delay}};
    for (const auto& [name, value] : values) {
        if (QLineEdit* edit = Edit(name)) {
            // The edit's signals are blocked while the stored value is put in.
            const QSignalBlocker quiet(edit);
            edit->setText(QString::number(value));
        }
    }
    // The captions follow the check states just set.
    ShowCaptions();
    ShowPattern(document);
}

void CShootControlUI::ShowCaptions()
{
    // A checked X box reads as a move to the left and an unchecked one as a move to the right. The
    // Y box reads as up or down in the same way.
    if (auto* x = findChild<QWidget*>(QStringLiteral("bullet_x_check")))
        q31::ui::SetTextId(x, IsChecked("bullet_x_check") ? QStringLiteral("mouse_move_to_left_text")
                                                          : QStringLiteral("mouse_move_to_right_text"));
    if (auto* y = findChild<QWidget*>(QStringLiteral("bullet_y_check")))
        q31::ui::SetTextId(y, IsChecked("bullet_y_check") ? QStringLiteral("mouse_move_to_up_text")
                                                          : QStringLiteral("mouse_move_to_down_text"));
}

void CShootControlUI::ShowDrawing(bool shown)
{
    if (auto* view = findChild<CShootPatternViewUI*>())
        view->setVisible(shown);
}

void CShootControlUI::ShowPattern(const Json::Value& document)
{
    // Draws from the document passed in, so after StoreBullet the drawing shows the edited bullet
    // even when writing it failed.
    if (auto* view = findChild<CShootPatternViewUI*>())
        view->ShowPattern(CumulativeOffsets(document["Events"]), m_bullet);
}

Bullet CShootControlUI::BulletOfControls() const
{
    const auto number = [this](const char* name) {
        const QLineEdit* edit = Edit(name);
        // Every edit, distances included, is first clamped to 0 through kMaxBulletDelay, and empty
        // or non-numeric text reads as 0. Clamped then gets the whole bullet.
        return edit ? int(std::clamp<long long>(edit->text().toLongLong(), 0, kMaxBulletDelay)) : 0;
    };
    return Clamped({IsChecked("bullet_x_check"), number("bullet_x_eidt"), IsChecked("bullet_y_check"),
                    number("bullet_y_eidt"), number("bullet_delay_eidt")});
}

void CShootControlUI::StoreBullet()
{
    if (!m_files)
        return;
    // Only the selected bullet of the freshly read document is changed before it is written back.
    // A failed write shows a notice, and the controls keep the typed values.
    Json::Value document = m_files->Read(m_gun);
    q31::mouse_extras::StoreBullet(document, m_bullet, BulletOfControls());
    if (!m_files->Write(m_gun, document))
        m_prompts.notice(QStringLiteral("shoot_save_failed_text"));
    ShowCaptions();
    ShowPattern(document);
}

void CShootControlUI::ResetGun()
{
    if (!m_files)
        return;
    // Whether or not the reset succeeds, the controls then show whatever the file holds.
    if (!m_files->Reset(m_gun))
        m_prompts.notice(QStringLiteral("shoot_save_failed_text"));
    ShowBullet();
}

void CShootControlUI::ImportGun()
{
    if (!m_files)
        return;
    const QString source = m_prompts.openFilePath();
    // A cancelled dialog gives an empty path and changes nothing.
    if (source.isEmpty())
        return;
    if (!m_files->Import(m_gun, source))
        m_prompts.notice(QStringLiteral("shoot_import_refused_text"));
    ShowBullet();
}

void CShootControlUI::ExportGun()
{
    if (!m_files)
        return;
    const QString target = m_prompts.saveFilePath();
    // An empty path means the dialog was cancelled, and no notice is shown.
    if (!target.isEmpty() && !m_files->Export(m_gun, target))
        m_prompts.notice(QStringLiteral("shoot_export_refused_text"));
}

void CShootControlUI::OnNotify(const TNotifyUI& msg)
{
    // Notifications without a sender, or before SetFolders, are ignored.
    if (!msg.pSender || !m_files)
        return;
    const QString name = msg.pSender->objectName();
    const std::optional<q31::controls::IndexedName> split = q31::controls::SplitIndexedName(name);
    if (Is(msg, "selectchanged")) {
        // Only a selection turning on picks a gun or bullet, so the "off" notification of the
        // option being left is ignored. Either state of a direction check stores the bullet.
        const bool on = msg.wParam != 0;
        if (split && split->prefix == kGunPrefix && on)
            SelectGun(split->number);
        else if (split && split->prefix == kBulletPrefix && on)
            SelectBullet(split->number);
        else if (name == QLatin1String("bullet_x_check") || name == QLatin1String("bullet_y_check"))
            StoreBullet();
        else if (name == QLatin1String("shoot_image_display_switch"))
            ShowDrawing(on);
    } else if (Is(msg, "click")) {
        // Prev and next may pass a number one past either end, which SelectBullet clamps.
        if (name == QLatin1String("bullet_selected_prev"))
            SelectBullet(m_bullet - 1);
        else if (name == QLatin1String("bullet_selected_next"))
            SelectBullet(m_bullet + 1);
        else if (name == QLatin1String("shootdate_reset_btn"))
            ResetGun();
        else if (name == QLatin1String("shootdate_import_btn"))
            ImportGun();
        else if (name == QLatin1String("shootdate_export_btn"))
            ExportGun();
        else if (name == QLatin1String("shootdate_save_btn"))
            emit SendRequested();
    } else if ((Is(msg, "textchanged") || Is(msg, "killfocus") || Is(msg, "return")) &&
               qobject_cast<QLineEdit*>(msg.pSender) && isAncestorOf(msg.pSender)) {
        // Only line edits inside this control get here, and each keystroke stores the bullet, so
        // the file follows the typing.
        StoreBullet();
        // Once typing is done the edit shows what was stored, held within its range.
        if (!Is(msg, "textchanged"))
            ShowBullet();
    }
}
