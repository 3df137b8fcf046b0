/*
 * Test helpers that find the colour dialog among visible top-level windows by its object name
 * "ColorSelectWnd". WhenColourDialogShows posts a zero-delay timer, so its body runs once an event
 * loop turns; a modal dialog's own loop does this. The body waits for the dialog, hands it to act,
 * then waits for it to close. If it stays open, the test fails and its "closebtn" is clicked.
 * OpenColourDialogs counts the matching windows.
 */
#include "tests/lighting/colour_dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace q31::test {
namespace {

constexpr int kShowMs = 5000;

bool IsOpenDialog(const QWidget* top)
{
    return top->objectName() == QLatin1String("ColorSelectWnd") && top->isVisible();
}

QWidget* OpenDialog()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto open = std::find_if(tops.begin(), tops.end(), IsOpenDialog);
    return open == tops.end() ? nullptr : *open;
}

}  // namespace

void WhenColourDialogShows(const std::function<void(QWidget& dialog)>& act)
{
    QTimer::singleShot(0, [act] {
        if (!QTest::qWaitFor([] { return OpenDialog() != nullptr; }, kShowMs)) {
            ADD_FAILURE() << "no colour dialog showed";
            return;
        }
        // QPointer becomes null if the dialog is deleted, so the close wait below treats deletion
        // and hiding alike.
        const QPointer<QWidget> dialog = OpenDialog();
        act(*dialog);
        if (!QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, kShowMs)) {
            ADD_FAILURE() << "the colour dialog stayed open";
            ClickInDialog(*dialog, QStringLiteral("closebtn"));
        }
    });
}

bool ClickInDialog(QWidget& dialog, const QString& name)
{
    auto* button = dialog.findChild<QAbstractButton*>(name);
    if (!button)
        return false;
    button->click();
    return true;
}

int OpenColourDialogs()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    return int(std::count_if(tops.begin(), tops.end(), IsOpenDialog));
}

}  // namespace q31::test
