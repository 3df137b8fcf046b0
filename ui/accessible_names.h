#pragma once
// Names a screen reader speaks for controls that have none of their own. An
// icon button is named by its tool tip, with its row when it is one of a row
// ("DPI_slider_1": "2: Resolution of this stage"); a slider, edit, spin box or
// combo box by the label before it in its layout, made its buddy, so the name
// follows the label's language and the control's value stays its own (by its
// tool tip when it has no label). A window is named by its title, the first
// label of its skin with text. A name set by code (setAccessibleName) is
// never replaced.
#include <QAccessible>

class QWidget;

namespace q31::ui {

// Names every control under root, and from then on every control as it is
// first shown and whenever its tool tip changes (a language change included).
void NameControls(QWidget* root);

// Names each window by its title again, after a language change.
void RenameWindows();

// Whether control has a name set by code rather than one given here.
bool HasOwnAccessibleName(const QWidget* control);

// Makes the accessibility bridge ask factory for its views; once per factory.
// Call it before the controls it serves exist: the bridge keeps its first view of each.
void InstallAccessibleFactory(QAccessible::InterfaceFactory factory);

}  // namespace q31::ui
