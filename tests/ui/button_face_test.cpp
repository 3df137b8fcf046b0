// A button the theme draws shows its current state, text and theme, though its
// face is drawn once and then copied.
#include "ui/button_ui.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// Samples one pixel at the horizontal middle, row 2, to read the background colour; a 60-wide
// button gives pixel (30, 2).
QRgb Centre(QPushButton& button)
{
    const QImage image = button.grab().toImage();
    return image.pixel(image.width() / 2, 2);
}

// Reads the shipped dark theme from the source data folder. An unreadable file gives an empty
// string, which the test asserts against.
QString ShippedTheme()
{
    QFile theme(QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/theme/dark.qss"));
    return theme.open(QIODevice::ReadOnly) ? QString::fromUtf8(theme.readAll()) : QString();
}

}  // namespace

// The face is drawn once and then copied, so each change below (checked state, style sheet, text,
// size) must cause a new drawing, not show the old copy.
TEST(ButtonFace, FollowsStateTextAndTheme)
{
    CButtonUI button;
    button.resize(60, 24);
    button.setCheckable(true);
    button.setStyleSheet(QStringLiteral("QPushButton { background: #102030; border: none; }"
                                        "QPushButton:checked { background: #00ff00; }"));
    EXPECT_EQ(Centre(button), qRgb(0x10, 0x20, 0x30));

    button.setChecked(true);
    EXPECT_EQ(Centre(button), qRgb(0x00, 0xFF, 0x00));

    button.setStyleSheet(QStringLiteral("QPushButton { background: #405060; border: none; }"));
    EXPECT_EQ(Centre(button), qRgb(0x40, 0x50, 0x60));

    const QImage blank = button.grab().toImage();
    button.setText(QStringLiteral("W"));
    // Adding text must change the grabbed image, so the text is drawn into a new face.
    EXPECT_NE(button.grab().toImage(), blank);

    button.resize(80, 24);
    // After the resize, the grab must be 80 wide and still show the same background colour.
    EXPECT_EQ(button.grab().toImage().width(), 80);
    EXPECT_EQ(Centre(button), qRgb(0x40, 0x50, 0x60));
}

// With the shipped theme, a primary button shows its accent colour while enabled; once disabled,
// it must lose that colour and match a disabled plain button.
TEST(ButtonFace, ADisabledPrimaryButtonLooksLikeAnyDisabledButton)
{
    const QString theme = ShippedTheme();
    ASSERT_FALSE(theme.isEmpty());
    QWidget window;
    window.setStyleSheet(theme);
    QPushButton primary(QStringLiteral("Save"), &window);
    primary.setProperty("role", QStringLiteral("primary"));
    QPushButton plain(QStringLiteral("Later"), &window);
    for (QPushButton* button : {&primary, &plain})
        button->resize(110, 32);
    // Polishing applies the parent's style sheet before the first grab reads the accent colour.
    window.ensurePolished();

    const QRgb accent = Centre(primary);
    primary.setEnabled(false);
    plain.setEnabled(false);
    EXPECT_NE(Centre(primary), accent);
    EXPECT_EQ(Centre(primary), Centre(plain));
}

// A button with no chosen icon size takes the style's PM_ButtonIconSize. A size set before
// polishing, here 37 by 37, is kept.
TEST(ButtonFace, IconSizeFollowsTheStyleUnlessOneWasChosen)
{
    CButtonUI themed, chosen;
    const auto styleSize = [](const CButtonUI& button) {
        const int metric = button.style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, &button);
        return QSize(metric, metric);
    };
    chosen.setIconSize(QSize(37, 37));
    for (CButtonUI* button : {&themed, &chosen})
        button->ensurePolished();
    EXPECT_EQ(themed.iconSize(), styleSize(themed));
    EXPECT_EQ(chosen.iconSize(), QSize(37, 37));

    // A style sheet with its own icon size replaces the pinned one, never the chosen one.
    const QString sheet = QStringLiteral("QPushButton { icon-size: 29px; }");
    for (CButtonUI* button : {&themed, &chosen})
        button->setStyleSheet(sheet);
    // The themed button takes the sheet's 29 by 29, while the chosen 37 by 37 stays.
    EXPECT_EQ(themed.iconSize(), QSize(29, 29));
    EXPECT_EQ(chosen.iconSize(), QSize(37, 37));
}
