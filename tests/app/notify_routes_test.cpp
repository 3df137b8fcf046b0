/*
 * Checks the table that decides which editor owns a control's notification, judged only by the
 * control's name. It also checks three helpers that read a tab's type, a colour slider's channel
 * and a numbered slider's number out of such a name. The cases cover exact names, numbered
 * prefixes and name starts. They also show that a prefix needs digits after it and which
 * notification types are routed at all.
 */
#include "app/notify_routes.h"

#include <gtest/gtest.h>

using namespace q31::app;

TEST(NotifyRoutes, NamesPrefixesAndStartsReachTheirOwners)
{
    // Longer names that contain "color_option_" must reach their own owners, not Lighting:
    // AudioLighting for "audiocolor_option_4" and Mouse for "DPI_color_option_2".
    EXPECT_EQ(RouteControl("closebtn"), NotifyOwner::MainWindow);
    EXPECT_EQ(RouteControl("quorl_DPI_slider_3"), NotifyOwner::MainWindow);
    EXPECT_EQ(RouteControl("key_12"), NotifyOwner::KeyAssignment);
    EXPECT_EQ(RouteControl("key_butt_prosave"), NotifyOwner::KeyAssignment);
    EXPECT_EQ(RouteControl("keyset_mousedpi_combo"), NotifyOwner::KeyAssignment);
    // Both macro names share the start "macro_btn_" yet reach different owners, so these two are
    // told apart by the whole name.
    EXPECT_EQ(RouteControl("macro_btn_starredio"), NotifyOwner::MacroRecording);
    EXPECT_EQ(RouteControl("macro_btn_delete"), NotifyOwner::MacroEditor);
    EXPECT_EQ(RouteControl("color_option_4"), NotifyOwner::Lighting);
    EXPECT_EQ(RouteControl("audiocolor_option_4"), NotifyOwner::AudioLighting);
    EXPECT_EQ(RouteControl("DPI_color_option_2"), NotifyOwner::Mouse);
    EXPECT_EQ(RouteControl("6533_volume_slider"), NotifyOwner::HeadsetSound);
    EXPECT_EQ(RouteControl("bullet_count_edit"), NotifyOwner::ShootingData);
}

TEST(NotifyRoutes, PrefixNeedsItsNumber)
{
    // A numbered prefix matches only when digits follow it, so an empty tail, a letter, or the
    // bare name without "_N" all give None, as does a name no route knows.
    EXPECT_EQ(RouteControl("color_option_"), NotifyOwner::None);
    EXPECT_EQ(RouteControl("color_option_x"), NotifyOwner::None);
    EXPECT_EQ(RouteControl("quorl_DPI_slider"), NotifyOwner::None);
    EXPECT_EQ(RouteControl("unknown_control"), NotifyOwner::None);
}

TEST(NotifyRoutes, FunctionTabsAndSlidersOfThisWindow)
{
    EXPECT_EQ(FunctionTabType("deng_Op_tab"), 1);
    EXPECT_EQ(FunctionTabType("Virtual7.1_Op_tab"), 8);
    // The tab name must match whole; one extra character after "deng_Op_tab" yields no type.
    EXPECT_EQ(FunctionTabType("deng_Op_tab2"), std::nullopt);
    EXPECT_EQ(ColourSliderChannel("G_light_slider"), 'G');
    // The channel letter is read case-sensitively: 'G' is found, 'g' is not.
    EXPECT_EQ(ColourSliderChannel("g_light_slider"), std::nullopt);
    EXPECT_EQ(QuorlDpiSliderNumber("quorl_DPI_slider_5"), 5);
}

TEST(NotifyRoutes, PalettesAndLightSelectionPanelsBelongToTheLightingEditors)
{
    EXPECT_EQ(RouteControl("deng_Color_Pallet"), NotifyOwner::Lighting);
    EXPECT_EQ(RouteControl("deng_audioColor_Pallet"), NotifyOwner::AudioLighting);
    EXPECT_EQ(RouteControl("device_key_light"), NotifyOwner::Lighting);
    // The mouse's key-light panel still routes to Lighting rather than Mouse.
    EXPECT_EQ(RouteControl("mouse_device_key_light"), NotifyOwner::Lighting);
}

TEST(NotifyRoutes, OnlyControlNotificationsGoToOwners)
{
    for (const char* type : {"click", "selectchanged", "valuechanged", "movevaluechanged", "itemselect", "itemclick",
                             "textchanged", "killfocus", "colorchanged", "colorpicked", "click_select_end"})
        EXPECT_TRUE(IsRoutedNotification(QString::fromLatin1(type))) << type;
    // The type match is exact and case-sensitive, so "Click" and the empty type go nowhere, like
    // window, timer and hover notifications.
    for (const char* type : {"windowinit", "windowsize", "timer", "msenter", "msleave", "Click", ""})
        EXPECT_FALSE(IsRoutedNotification(QString::fromLatin1(type))) << type;
}
