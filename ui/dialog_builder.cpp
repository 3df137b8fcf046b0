/*
 * Builds a window's control tree from a skin file through QUiLoader. Classes QUiLoader can create
 * itself are made by it; any other class goes to the caller's callback, then to CControlFactory,
 * and finally becomes an empty QWidget. After loading, texts are bound, notifications wired and
 * controls named, and any failure to open or build returns null after logging the path and error.
 */
#include "ui/dialog_builder.h"

#include "platform/debug_log.h"
#include "ui/accessible_names.h"
#include "ui/alert_line.h"
#include "ui/control_factory.h"
#include "ui/control_text.h"
#include "ui/notify_wiring.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "ui/slider_accessible.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUiLoader>
#include <QWidget>

namespace {

class SkinLoader : public QUiLoader {
public:
    explicit SkinLoader(IDialogBuilderCallback* callback)
        : m_callback(callback)
    {
        // The classes QUiLoader can make are kept in a set so each created widget needs only one
        // lookup.
        const QStringList qtClasses = availableWidgets();
        m_qtClasses = QSet<QString>(qtClasses.cbegin(), qtClasses.cend());
    }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* control = m_qtClasses.contains(className) ? QUiLoader::createWidget(className, parent, name)
                                                            : CreateCustom(className, parent);
        // The object name is set here for every control, since CreateCustom does not pass it to
        // its creators.
        if (control)
            control->setObjectName(name);
        return control;
    }

private:
    QWidget* CreateCustom(const QString& className, QWidget* parent)
    {
        // The callback is asked before the factory, so a window can replace a class the factory
        // registers.
        QWidget* control = m_callback ? m_callback->CreateControl(className, parent) : nullptr;
        if (!control)
            control = CControlFactory::GetInstance().CreateControl(className, parent);
        if (!control) {
            // An empty placeholder keeps the rest of the skin usable.
            OutputDebugText(QStringLiteral("skin: unknown control class %1").arg(className));
            control = new QWidget(parent);
        }
        // A creator that ignored the parent still ends up inside the loaded tree.
        if (control->parentWidget() != parent)
            control->setParent(parent);
        return control;
    }

    IDialogBuilderCallback* m_callback;
    QSet<QString> m_qtClasses;
};

}  // namespace

QString CDialogBuilder::SkinFilePath(const QString& skin)
{
    // The resource manager may map a skin name to another file; otherwise the name itself is used
    // as the path.
    const QString mapped = CResourceManager::GetInstance().GetResourceFile(skin);
    const QString relative = mapped.isEmpty() ? skin : mapped;
    if (QFileInfo(relative).isAbsolute())
        return relative;
    // A relative path is resolved against the resource path, so "main.xml" becomes
    // GetResourcePath() plus "main.xml".
    return QDir(CPaintManagerUI::GetResourcePath()).absoluteFilePath(relative);
}

QWidget* CDialogBuilder::Create(const QString& skin, IDialogBuilderCallback* callback, QWidget* parent)
{
    const QString path = SkinFilePath(skin);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        OutputDebugText(QStringLiteral("skin: cannot open %1 (%2)").arg(path, file.errorString()));
        return nullptr;
    }
    // Before the controls exist: the bridge keeps the first view it makes of each.
    q31::ui::ExposeAlertLines();
    q31::ui::ExposeSliders();
    SkinLoader loader(callback);
    // Relative paths inside the skin resolve against the skin's own folder.
    loader.setWorkingDirectory(QFileInfo(path).absoluteDir());
    QWidget* root = loader.load(&file, parent);
    if (!root) {
        OutputDebugText(QStringLiteral("skin: cannot build %1 (%2)").arg(path, loader.errorString()));
        return nullptr;
    }
    q31::ui::BindTexts(root);
    q31::ui::WireNotifications(root);
    q31::ui::NameControls(root);
    return root;
}
