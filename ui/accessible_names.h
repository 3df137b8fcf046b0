#pragma once
// Names a screen reader speaks for controls that have none of their own. An
// icon button is named by its tool tip; a slider, edit, spin box or combo box
// by the label before it in its layout, made its buddy, so the name follows
// the label's language and the control's value stays its own. A name set by
// code (setAccessibleName) is never replaced.
class QWidget;

namespace q31::ui {

// Names every control under root, and from then on every control as it is
// first shown and whenever its tool tip changes (a language change included).
void NameControls(QWidget* root);

// Names each window by its title again, after a language change.
void RenameWindows();

// Whether control has a name set by code rather than one given here.
bool HasOwnAccessibleName(const QWidget* control);

}  // namespace q31::ui
