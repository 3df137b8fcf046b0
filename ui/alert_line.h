#pragma once
// A line that tells the user what went wrong (the status line under a device
// page's profile bar). Screen readers see labels the theme marks as "error" or
// "warning" as alerts, and each ShowAlert announces the new text.
#include <QString>

class QLabel;

namespace q31::ui {

// Shows text on the line and announces it.
void ShowAlert(QLabel* line, const QString& text);
// The same with a language id; the line follows later language changes.
void ShowAlertId(QLabel* line, const QString& textId);

// Lets the accessibility bridge give alert lines the alert role; once per process.
void ExposeAlertLines();

}  // namespace q31::ui
