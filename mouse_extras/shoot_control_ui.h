#pragma once
// The mouse page's shooting editor: four guns, each a pattern file of bullets,
// one bullet edited at a time (its horizontal and vertical move and its delay),
// a drawing of the gun's pattern, and the gun's file reset, imported or
// exported. Every edit is stored in the gun's file at once; sending the four
// patterns to the mouse is the page's, which the editor asks with SendRequested.
#include "mouse_extras/shoot_files.h"
#include "ui/container_ui.h"
#include "ui/notify.h"

#include <QString>

#include <functional>
#include <optional>

class CControlFactory;
class CShootPatternViewUI;
class QLineEdit;

namespace q31::mouse_extras {

// What the editor asks of the person; tests answer instead.
struct ShootEditorPrompts {
    std::function<void(const QString& textId)> notice;  // a message with confirm only
    std::function<QString()> saveFilePath;              // empty when cancelled
    std::function<QString()> openFilePath;              // empty when cancelled
};

// Message boxes and Qt's file dialogs filtering "Shoot Files", over the editor's window.
ShootEditorPrompts DesktopShootPrompts(QWidget* editor);

}  // namespace q31::mouse_extras

class CShootControlUI : public CHorizontalLayoutUI {
    Q_OBJECT
public:
    explicit CShootControlUI(QWidget* parent = nullptr);
    QString GetClass() const override { return QStringLiteral("ShootControlUI"); }

    void SetPrompts(q31::mouse_extras::ShootEditorPrompts prompts) { m_prompts = std::move(prompts); }
    // Binding: the mouse's user folder and the default data folder. A gun file
    // that cannot be read is replaced by its factory copy; gun 0 is shown.
    void SetFolders(const QString& userFolder, const QString& factoryFolder);
    const q31::mouse_extras::ShootFiles* Files() const { return m_files ? &*m_files : nullptr; }

    void SelectGun(int gun);
    void SelectBullet(int bullet);
    // The edits and checks into the current bullet's six events, saved at once.
    void StoreBullet();
    void ResetGun();
    void ImportGun();
    void ExportGun();

    int CurrentGun() const { return m_gun; }
    int CurrentBullet() const { return m_bullet; }
    // The number of bullet options of the skin.
    int BulletOptionCount() const;

    // A notification of the editor's controls, as the page passes it on.
    void OnNotify(const TNotifyUI& msg);

signals:
    // "shootdate_save_btn": the current bullet is stored; the page sends the four files.
    void SendRequested();

private:
    void WireControls();
    void ShowBullet();
    void ShowCaptions();
    void ShowPattern(const Json::Value& document);
    // "shoot_image_display_switch": the drawing shown or hidden.
    void ShowDrawing(bool shown);
    q31::mouse_extras::Bullet BulletOfControls() const;
    QLineEdit* Edit(const char* name) const;
    bool IsChecked(const char* name) const;

    std::optional<q31::mouse_extras::ShootFiles> m_files;
    q31::mouse_extras::ShootEditorPrompts m_prompts;
    int m_gun = 0;
    int m_bullet = 0;
};

namespace q31::mouse_extras {

// "ShootControlUI" and "ShootPatternView" (or their "C...UI" names) for the skins.
void RegisterShootControls(CControlFactory& factory);

}  // namespace q31::mouse_extras
