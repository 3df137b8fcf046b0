// The colour dialog built from the shipped skin: what its controls do to the
// current colour, the collected slots and the colour file, and how its modal
// run ends.
#include "lighting/color_select_wnd.h"

#include "lighting/colour_option_file.h"
#include "lighting/colour_slot_ui.h"
#include "profiles/json_file.h"
#include "tests/common/file_write_counter.h"
#include "tests/common/temp_folder.h"
#include "tests/lighting/colour_dialog_driver.h"
#include "ui/button_ui.h"
#include "ui/color_palette_ui.h"
#include "ui/control_look.h"
#include "ui/resource_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace q31::test {
namespace {

using namespace q31::lighting;

constexpr DWORD kRed = 0xFFFF0000;  // the layout's first preset

// Each test starts with no user colour file and with the skin resources and English strings
// loaded.
class ColourDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog should create the file when it is shown, as the first test checks.
        QFile::remove(ColourOptionFilePath());
        CResourceManager::GetInstance().LoadResource(QStringLiteral("res.xml"));
        CResourceManager::GetInstance().LoadLanguage(QStringLiteral("en.json"));
    }

    // Created and set up the way its opener does, then shown without a modal run.
    CColorSelectWnd& Show(DWORD colour, bool multiColour = false)
    {
        dialog = std::make_unique<CColorSelectWnd>();
        dialog->Create(nullptr, QStringLiteral("PalletDialog"), WS_POPUP, WS_EX_TOOLWINDOW,
                       QRect(0, 0, CColorSelectWnd::kWidth, CColorSelectWnd::kHeight));
        dialog->SetCurrentColour(colour);
        dialog->SetMultiColourAvailable(multiColour);
        dialog->ShowWindow();
        // Handles the events queued by showing before the test inspects any control.
        QApplication::processEvents();
        return *dialog;
    }

    template <class Control>
    Control* Find(const QString& name) const
    {
        // Looks a control up by its skin name. Click and Type assert that it was found; the other
        // helpers do not.
        return dialog->GetPaintManager().FindControl<Control>(name);
    }

    void Click(const QString& name) const
    {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << qPrintable(name);
        button->click();
    }

    void Type(const char* edit, const QString& text) const
    {
        auto* field = Find<QLineEdit>(QString::fromLatin1(edit));
        ASSERT_NE(field, nullptr) << edit;
        // Setting the text does not change focus, so tests send the killfocus notification by
        // hand.
        field->setText(text);
    }

    QString Text(const char* edit) const { return Find<QLineEdit>(QString::fromLatin1(edit))->text(); }
    CColourSlotUI* Slot(int index) const
    {
        return Find<CColourSlotUI>(QStringLiteral("collect_color_option_") + QString::number(index));
    }
    CButtonUI* Preview() const { return Find<CButtonUI>(QStringLiteral("color_show_btn")); }

    static Json::Value StoredSlot(int index)
    {
        // Reads the file from disk on every call, so it shows what was written, not what the
        // widgets hold.
        return ParseJsonFile(ColourOptionFilePath())["coloroptioninfo"]["palletDialogcollectcoloroption"][index];
    }

    std::unique_ptr<CColorSelectWnd> dialog;
};

TEST_F(ColourDialogTest, ShowsThePassedColourAndStartsTheColourFile)
{
    CColorSelectWnd& shown = Show(0xFF102030);
    EXPECT_EQ(shown.GetCurrentColour(), 0xFF102030u);
    EXPECT_EQ(Preview()->GetBkColor(), 0xFF102030u);
    // The edits show decimal channels: 0x10, 0x20 and 0x30 are 16, 32 and 48.
    EXPECT_EQ(Text("color_edit_r"), QStringLiteral("16"));
    EXPECT_EQ(Text("color_edit_g"), QStringLiteral("32"));
    EXPECT_EQ(Text("color_edit_b"), QStringLiteral("48"));
    EXPECT_TRUE(QFile::exists(ColourOptionFilePath()));
    // The shipped file names a collected selection: none is restored.
    EXPECT_EQ(shown.GetSelectedCollected(), -1);
    EXPECT_EQ(shown.GetSelectedPreset(), 4);
    for (int i = 0; i < kColourSwatchCount; ++i) {
        ASSERT_NE(Slot(i), nullptr) << i;
        // Every slot has a border, which the tests treat as an empty slot.
        EXPECT_GT(Slot(i)->GetBorderSize(), 0) << i;
    }
}

TEST_F(ColourDialogTest, AnEmptySlotPickedBeforeAPresetKeepsThePresetsColour)
{
    CColorSelectWnd& shown = Show(0xFF102030);
    // Picking a slot only selects it. The current colour is not stored into it.
    Click(QStringLiteral("collect_color_option_3"));
    EXPECT_EQ(shown.GetSelectedCollected(), 3);
    EXPECT_EQ(shown.GetCurrentColour(), 0xFF102030u) << "an empty slot changes nothing else";
    EXPECT_NE(StoredSlot(3)["UserData"].asString(), "1");

    // With slot 3 selected, the preset sets the current colour and fills slot 3. The fill clears
    // its border and writes its hex text, its "1" mark and the preset index to the file.
    Click(QStringLiteral("color_option_0"));
    EXPECT_EQ(shown.GetCurrentColour(), kRed);
    EXPECT_EQ(Slot(3)->GetBkColor(), kRed);
    EXPECT_EQ(q31::ui::GetUserData(Slot(3)), QStringLiteral("1"));
    EXPECT_EQ(Slot(3)->GetBorderSize(), 0);
    EXPECT_EQ(StoredSlot(3)["color"].asString(), "FFFF0000");
    EXPECT_EQ(StoredSlot(3)["UserData"].asString(), "1");
    EXPECT_EQ(StoredPresetIndex(ParseJsonFile(ColourOptionFilePath())), 0);
    EXPECT_EQ(Text("color_edit_r"), QStringLiteral("255"));

    // Reopened, the slot shows its colour but takes no new one until it is picked again.
    Click(QStringLiteral("okbtn"));
    CColorSelectWnd& reopened = Show(0xFF000000);
    EXPECT_EQ(Slot(3)->GetBkColor(), kRed);
    EXPECT_EQ(Slot(3)->GetBorderSize(), 0);
    EXPECT_EQ(reopened.GetSelectedCollected(), -1);
    EXPECT_EQ(reopened.GetSelectedPreset(), 0);
    // After reopening no slot is selected, so a preset leaves slot 3 unchanged.
    Click(QStringLiteral("color_option_8"));
    EXPECT_EQ(Slot(3)->GetBkColor(), kRed);

    // Picking the filled slot shows its colour without making it the current one.
    Click(QStringLiteral("collect_color_option_3"));
    EXPECT_EQ(Preview()->GetBkColor(), kRed);
    EXPECT_EQ(Text("color_edit_r"), QStringLiteral("255"));
    // The colour set by preset 8 stays current.
    EXPECT_EQ(reopened.GetCurrentColour(), 0xFF0000FFu);
}

TEST_F(ColourDialogTest, ADraggedColourFillsTheSlotAtMostEvery250MsAndEndsWithTheLastColour)
{
    Show(0xFF102030);
    Click(QStringLiteral("collect_color_option_5"));
    auto* palette = Find<CColorPaletteUI>(QStringLiteral("Pallet"));
    ASSERT_NE(palette, nullptr);
    // Counts writes to the colour file from here on, so only writes during the drag are counted.
    FileWriteCounter writes(ColourOptionFilePath());
    const auto mouse = [palette](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, palette->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(palette, &event);
    };
    QElapsedTimer dragging;
    dragging.start();
    // Drags along one row a third of the way down the palette.
    const int y = palette->height() / 3;
    mouse(QEvent::MouseButtonPress, QPoint(1, y), Qt::LeftButton);
    constexpr int kSteps = 50;
    // 50 moves about 20 ms apart make a drag of at least a second.
    for (int step = 1; step <= kSteps; ++step) {
        mouse(QEvent::MouseMove, QPoint(1 + step * (palette->width() - 2) / kSteps, y), Qt::LeftButton);
        QTest::qWait(20);
    }
    // Before the button is let go the last colour may still be owed; then it is written.
    mouse(QEvent::MouseButtonRelease, QPoint(palette->width() - 1, y), Qt::NoButton);
    const int written = writes.Count();
    EXPECT_GE(written, 2);
    // At most one write per 250 ms, plus one at the start and one at release. A drag of 1100 ms
    // allows 1 + 4 + 1 = 6 writes.
    EXPECT_LE(written, 1 + int(dragging.elapsed() / 250) + 1) << dragging.elapsed() << " ms";
    EXPECT_LT(written, kSteps / 4);
    // The last write holds the palette's final colour as hex text.
    EXPECT_EQ(StoredSlot(5)["color"].asString(), ColourHexText(palette->GetSelectColor()).toStdString());
    EXPECT_EQ(Slot(5)->GetBkColor(), palette->GetSelectColor());
}

TEST_F(ColourDialogTest, ASlotWithoutAHexadecimalColourStaysEmpty)
{
    // Starts from the default file. Slot 5 gets non-hexadecimal text and slot 6 a valid colour,
    // both marked as filled.
    Json::Value document = ParseJsonFile(DefaultColourOptionFilePath());
    Json::Value& stored = document["coloroptioninfo"]["palletDialogcollectcoloroption"];
    stored[5]["color"] = "GG00FF00";
    stored[5]["UserData"] = "1";
    stored[6]["color"] = "FF00FF00";
    stored[6]["UserData"] = "1";
    ASSERT_TRUE(WriteJsonFile(ColourOptionFilePath(), document));

    Show(0xFF102030);
    EXPECT_EQ(Slot(6)->GetBkColor(), 0xFF00FF00u);
    // The bad slot shows white, is not marked as filled and keeps its border.
    EXPECT_EQ(Slot(5)->GetBkColor(), 0xFFFFFFFFu);
    EXPECT_NE(q31::ui::GetUserData(Slot(5)), QStringLiteral("1"));
    EXPECT_GT(Slot(5)->GetBorderSize(), 0);
}

TEST_F(ColourDialogTest, LeavingAnEditKeepsEveryChannelWithinAByte)
{
    CColorSelectWnd& shown = Show(0xFF102030);
    Type("color_edit_r", QStringLiteral("300"));
    Type("color_edit_g", QString());
    Type("color_edit_b", QStringLiteral("-5"));
    // One killfocus on the blue edit applies all three edits: 300 becomes 255, empty becomes 0 and
    // -5 becomes 0.
    shown.GetPaintManager().SendNotify(Find<QLineEdit>(QStringLiteral("color_edit_b")), QStringLiteral("killfocus"));
    EXPECT_EQ(shown.GetCurrentColour(), 0xFFFF0000u);
    EXPECT_EQ(Preview()->GetBkColor(), 0xFFFF0000u);
    EXPECT_EQ(Text("color_edit_r"), QStringLiteral("255"));
    EXPECT_EQ(Text("color_edit_g"), QStringLiteral("0"));
    EXPECT_EQ(Text("color_edit_b"), QStringLiteral("0"));

    // A number far too long for an int still ends at 255.
    Type("color_edit_g", QStringLiteral("123456789012345678901234567890"));
    shown.GetPaintManager().SendNotify(Find<QLineEdit>(QStringLiteral("color_edit_g")), QStringLiteral("killfocus"));
    EXPECT_EQ(shown.GetCurrentColour(), 0xFFFFFF00u);
    EXPECT_EQ(Text("color_edit_g"), QStringLiteral("255"));
}

TEST_F(ColourDialogTest, TheSpectrumOptionOnlyChangesThePreviewImage)
{
    CColorSelectWnd& shown = Show(0xFF102030, true);
    // Picking the spectrum option changes the preview's image. Its colour and the current colour
    // stay as they were, even after OK.
    Click(QStringLiteral("7color"));
    EXPECT_TRUE(shown.IsMultiColour());
    EXPECT_EQ(Preview()->property("bkimage").toString(), QStringLiteral("common/base1.png"));
    EXPECT_EQ(Preview()->GetBkColor(), 0xFF102030u);
    EXPECT_EQ(shown.GetCurrentColour(), 0xFF102030u);
    Click(QStringLiteral("okbtn"));
    EXPECT_EQ(shown.GetCurrentColour(), 0xFF102030u);
}

TEST_F(ColourDialogTest, WithoutMultiColourTheSpectrumOptionIsHiddenAndOff)
{
    Show(0xFF102030, false);
    auto* option = Find<QAbstractButton>(QStringLiteral("7color"));
    ASSERT_NE(option, nullptr);
    // Without multi-colour the option is disabled and unchecked, and its layout is hidden.
    EXPECT_FALSE(option->isEnabled());
    EXPECT_FALSE(option->isChecked());
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("7color_layout"))->isVisible());
}

TEST_F(ColourDialogTest, TakesOnlyTheKnownDpiSteps)
{
    CColorSelectWnd& shown = Show(0);
    shown.SetWindowDpi(144);
    EXPECT_EQ(shown.GetWindowDpi(), 144);
    EXPECT_EQ(shown.GetPaintManager().GetDPI(), 144);
    // 144 dpi is 1.5 times 96, so the window is half as wide again.
    EXPECT_EQ(shown.GetHWND()->width(), CColorSelectWnd::kWidth * 3 / 2);
    shown.SetWindowDpi(100);
    // 100 is not a known step, and the dialog uses 96 instead.
    EXPECT_EQ(shown.GetWindowDpi(), 96);
}

TEST_F(ColourDialogTest, AcceptingUnchangedGivesBackThePassedColourAndCancellingGivesNone)
{
    // The handler runs when the modal dialog appears. OK with no change gives back the passed
    // colour.
    WhenColourDialogShows([](QWidget& dialog) { EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("okbtn"))); });
    EXPECT_EQ(ChooseSingleColour(nullptr, 0xFF123456), 0xFF123456u);

    for (const char* cancel : {"closebtn", "laterbtn"}) {
        WhenColourDialogShows([cancel](QWidget& dialog) {
            EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("color_option_0")));
            // A preset is picked first, so cancelling still gives no colour even after a change.
            EXPECT_TRUE(ClickInDialog(dialog, QString::fromLatin1(cancel)));
        });
        EXPECT_EQ(ChooseSingleColour(nullptr, 0xFF123456), std::nullopt) << cancel;
    }
    // No dialog is left open after these modal runs.
    EXPECT_EQ(OpenColourDialogs(), 0);
}

TEST_F(ColourDialogTest, OkInALayoutWithoutThePaletteEndsWithItsOwnResult)
{
    // Loads its layout from a given file instead of the shipped skin.
    class PaletteLessDialog : public CColorSelectWnd {
    public:
        explicit PaletteLessDialog(QString skin) : m_skin(std::move(skin)) {}
        QString GetSkinFile() override { return m_skin; }

    private:
        QString m_skin;
    };
    const TempFolder folder;
    const QString skin = QString::fromStdString(folder.Path() + "/no_palette.xml");
    QFile file(skin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal layout holding only an OK button, with no palette and no edits.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\"><widget class=\"QWidget\" name=\"root\">"
               "<widget class=\"QPushButton\" name=\"okbtn\"/></widget></ui>\n");
    file.close();

    PaletteLessDialog bare(skin);
    bare.Create(nullptr, QStringLiteral("PalletDialog"), WS_POPUP, WS_EX_TOOLWINDOW, QRect(0, 0, 200, 100));
    WhenColourDialogShows([](QWidget& dialog) { EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("okbtn"))); });
    // The modal run ends with this dialog's own result code for an OK without a palette.
    EXPECT_EQ(bare.ShowModal(), UINT(CColorSelectWnd::kAcceptedWithoutPalette));
}

}  // namespace
}  // namespace q31::test
