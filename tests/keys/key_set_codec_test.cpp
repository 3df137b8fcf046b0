/*
 * Tests the translation between the key-assignment editor's fields and a device's three-byte
 * function code. EncodeKeySet builds a code from fields, the current code, a default code and the
 * number of macros. DecodeKeySet goes the other way and also reports which category page to show.
 * StoredFields gives back what a code kept of typed fields, and CaptureKey turns a pressed scan
 * code into key fields. The round-trip tests decode every catalogue row and encode it again.
 */
#include "keys/catalogue_lists.h"
#include "keys/key_set_codec.h"
#include "keys/keyboard_keys.h"

#include <gtest/gtest.h>

using namespace q31::keys;

namespace {

// Used as the default code. Categories with no encoding of their own, and the default category,
// encode to it.
constexpr FunctionCode kOtherDefault{0x99, 0, 0};

// Defaults to an all-zero current code and no macros, so any macro category leaves the code as it
// was.
FunctionCode Encode(const KeySetFields& fields, FunctionCode current = {}, int macroCount = 0)
{
    return EncodeKeySet(fields, current, kOtherDefault, macroCount);
}

DecodedKeySet Decode(FunctionCode code, Page page = Page::Mouse, int macroCount = 0)
{
    // Passes empty shown fields, uses the code as both its first and second code, and uses
    // kOtherDefault as the default.
    return DecodeKeySet({}, code, code, kOtherDefault, page, macroCount);
}

KeySetFields InCategory(int category)
{
    KeySetFields fields;
    fields.category = category;
    return fields;
}

TEST(KeySetEncode, EveryCategoryBuildsItsCode)
{
    KeySetFields fields = InCategory(kCategoryMouseButton);
    fields.mouseButton = 2;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x10, 0x02, 0}));
    fields = InCategory(kCategoryDpi);
    fields.dpiAction = 2;
    // DPI action 2 is written as 0x03 in the first data byte.
    EXPECT_EQ(Encode(fields), (FunctionCode{0x13, 0x03, 0}));
    fields = InCategory(kCategoryRapidFire);
    fields.fireInterval = 0x50;
    fields.fireShots = 2;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x14, 0x50, 2}));
    // A byte field holds at most 255: more is 255, never the low bits (300 would be 44).
    fields.fireInterval = 300;
    // A negative shot count is held at 0.
    fields.fireShots = -4;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x14, 0xFF, 0}));
    fields = InCategory(kCategoryMedia);
    fields.media = 1;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x30, 0xCD, 0x00}));
    fields.media = 8;
    // Media entries give a two-byte value, low byte first: entry 1 gives 0xCD 0x00 and entry 8
    // gives 0x23 0x02.
    EXPECT_EQ(Encode(fields), (FunctionCode{0x30, 0x23, 0x02}));
    fields = InCategory(kCategorySystem);
    fields.system = 1;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x40, 0x02, 0}));
    fields = InCategory(kCategoryRecoil);
    fields.recoil = 3;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x72, 3, 0}));
    fields = InCategory(kCategoryShortcut);
    fields.shortcut = 9;
    // A shortcut is written as a keyboard code: type 0x20, modifier byte 0x01, key 0x2D.
    EXPECT_EQ(Encode(fields), (FunctionCode{0x20, 0x01, 0x2D}));
    EXPECT_EQ(Encode(InCategory(kCategoryDefault)), kOtherDefault);
    EXPECT_EQ(Encode(InCategory(42)), kOtherDefault);
}

TEST(KeySetEncode, ScrollAndWheelPackDelaySpeedAndCount)
{
    KeySetFields fields = InCategory(kCategoryScroll);
    fields.scrollDelay = 3;
    fields.scrollSpeed = 9;
    fields.scrollCount = 5;
    fields.scrollDirection = 1;
    // Delay 3 goes in the high nibble and speed 9 in the low nibble, giving 0x39. Count 5 with
    // direction 1 gets the top bit set: 0x80 | 5 = 0x85.
    EXPECT_EQ(Encode(fields), (FunctionCode{0x11, 0x39, 0x85}));
    fields.scrollDelay = 17;
    fields.scrollSpeed = 17;
    fields.scrollDirection = 0;
    // 17 keeps only its low four bits, 1, in both nibbles, so the byte is 0x11.
    EXPECT_EQ(Encode(fields), (FunctionCode{0x11, 0x11, 0x05}));

    fields = InCategory(kCategoryWheel);
    fields.wheelDelay = 8;
    fields.wheelSpeed = 5;
    fields.wheelCount = 3;
    fields.wheelDirection = 1;
    // The wheel uses two's complement for direction, not a sign bit: count 3 downward is 0xFD
    // (-3), and upward it is 0x03.
    EXPECT_EQ(Encode(fields), (FunctionCode{0x12, 0x85, 0xFD}));
    fields.wheelDirection = 0;
    EXPECT_EQ(Encode(fields), (FunctionCode{0x12, 0x85, 0x03}));
}

TEST(KeySetEncode, CountsAreHeldWithin0To127AndDownwardZeroIsZero)
{
    KeySetFields wheel = InCategory(kCategoryWheel);
    wheel.wheelDirection = 1;
    wheel.wheelCount = 0;
    EXPECT_EQ(Encode(wheel).data2, 0x00);  // not 0x80, which the device reads as -128
    wheel.wheelCount = 300;
    // 300 is held at 127 before the sign is applied.
    EXPECT_EQ(Encode(wheel).data2, 0x81);  // -127
    wheel.wheelDirection = 0;
    EXPECT_EQ(Encode(wheel).data2, 0x7F);
    wheel.wheelCount = -4;
    EXPECT_EQ(Encode(wheel).data2, 0x00);

    KeySetFields scroll = InCategory(kCategoryScroll);
    scroll.scrollCount = 200;
    EXPECT_EQ(Encode(scroll).data2, 0x7F);
    scroll.scrollDirection = 1;
    // Scroll direction sets the top bit over the held count: 0x80 | 0x7F = 0xFF.
    EXPECT_EQ(Encode(scroll).data2, 0xFF);
}

TEST(KeySetEncode, KeyCategoryTakesTheModifierOptionAndTheCapturedUsage)
{
    KeySetFields fields = InCategory(kCategoryKey);
    fields.modifier = 3;
    fields.keyNameKey = "keyboard_key_A";
    // Modifier option 3 becomes 0x04 in the first data byte, and the key name gives usage 0x04 in
    // the second.
    EXPECT_EQ(Encode(fields, {0x20, 0, 0x04}), (FunctionCode{0x20, 0x04, 0x04}));
    fields.keyNameKey.clear();  // an empty key field gives no key
    EXPECT_EQ(Encode(fields, {0x20, 0, 0x04}), (FunctionCode{0x20, 0x04, 0}));
    fields.modifier = kNone;
    EXPECT_EQ(Encode(fields, {0x20, 0, 0x04}), (FunctionCode{0x20, 0, 0}));
}

// What a field shows after a change is what its code keeps of it.
TEST(KeySetStoredFields, EachNumberShowsWhatItsCodeKeeps)
{
    KeySetFields wheel = InCategory(kCategoryWheel);
    wheel.wheelCount = 300;
    wheel.wheelDelay = 17;
    wheel.wheelSpeed = 9;
    wheel.wheelDirection = 1;
    // The code keeps count 300 as 127, delay 17 as its low bits (1), and speed 9 as it is.
    KeySetFields stored = StoredFields(wheel, Encode(wheel), 0);
    EXPECT_EQ(stored.wheelCount, 127);
    EXPECT_EQ(stored.wheelDelay, 1);
    EXPECT_EQ(stored.wheelSpeed, 9);

    KeySetFields macro = InCategory(kCategoryMacro);
    macro.macro = 0;
    macro.macroMode = kMacroRepeatCountMode;
    macro.macroRepeat = 300;
    // With one macro, a repeat of 300 is written as 255 and read back as 255.
    EXPECT_EQ(StoredFields(macro, Encode(macro, {}, 1), 1).macroRepeat, 255);
    // Without a macro to play the key keeps its code: the fields stay as typed.
    EXPECT_EQ(StoredFields(macro, Encode(macro, {0x10, 0x01, 0}, 0), 0).macroRepeat, 300);
}

TEST(KeySetEncode, MacroNeedsAMacroThatExists)
{
    const FunctionCode current{0x10, 0x01, 0};
    KeySetFields fields = InCategory(kCategoryMacro);
    fields.macro = 1;
    fields.macroMode = 2;
    // Mode 2 gives type 0x70 with the macro index and the mode. The repeat-count mode gives type
    // 0x71 with the repeat count.
    EXPECT_EQ(Encode(fields, current, 2), (FunctionCode{0x70, 1, 2}));
    fields.macroMode = kMacroRepeatCountMode;
    fields.macroRepeat = 7;
    EXPECT_EQ(Encode(fields, current, 2), (FunctionCode{0x71, 1, 7}));
    // An index that is kNone or not below the macro count leaves the current code unchanged.
    EXPECT_EQ(Encode(fields, current, 0), current);  // no macros
    fields.macro = 2;
    EXPECT_EQ(Encode(fields, current, 2), current);  // one past the last macro
    fields.macro = kNone;
    EXPECT_EQ(Encode(fields, current, 2), current);
}

TEST(KeySetDecode, FillsThePageOfEachType)
{
    // Decoding the scroll and wheel codes from the encode tests gives back their fields.
    DecodedKeySet decoded = Decode({0x11, 0x39, 0x85});
    EXPECT_EQ(decoded.shownCategory, kCategoryScroll);
    EXPECT_EQ(decoded.fields.scrollDelay, 3);
    EXPECT_EQ(decoded.fields.scrollSpeed, 9);
    EXPECT_EQ(decoded.fields.scrollCount, 5);
    EXPECT_EQ(decoded.fields.scrollDirection, 1);

    decoded = Decode({0x12, 0x85, 0xFD});
    EXPECT_EQ(decoded.shownCategory, kCategoryWheel);
    EXPECT_EQ(decoded.fields.wheelCount, 3);
    EXPECT_EQ(decoded.fields.wheelDirection, 1);
    EXPECT_EQ(decoded.fields.wheelDelay, 8);
    EXPECT_EQ(decoded.fields.wheelSpeed, 5);

    decoded = Decode({0x14, 0x50, 2});
    EXPECT_EQ(decoded.shownCategory, kCategoryRapidFire);
    EXPECT_EQ(decoded.fields.fireInterval, 0x50);
    EXPECT_EQ(decoded.fields.fireShots, 2);

    EXPECT_EQ(Decode({0x72, 2, 0}).fields.recoil, 2);
    // Recoil 9 is not accepted and shows as kNone, while 2 is kept.
    EXPECT_EQ(Decode({0x72, 9, 0}).fields.recoil, kNone);
    EXPECT_EQ(Decode({0xB0, 0, 0}).shownCategory, kCategoryShortcut);
}

TEST(KeySetDecode, TheDefaultCodeShowsTheDefaultPage)
{
    const FunctionCode code{0x20, 0, 0x04};
    // The code equals the default code, so the default page is shown even though its type is a
    // keyboard code.
    const DecodedKeySet decoded = DecodeKeySet({}, code, code, code, Page::Keyboard, 0);
    EXPECT_EQ(decoded.shownCategory, kCategoryDefault);
    EXPECT_EQ(decoded.fields.category, kCategoryDefault);
}

TEST(KeySetDecode, KeyboardCodes)
{
    DecodedKeySet decoded = Decode({0x20, 0x03, 0x04}, Page::Keyboard);
    EXPECT_EQ(decoded.shownCategory, kCategoryKey);
    EXPECT_EQ(decoded.fields.modifier, 0);  // two modifiers are no single option
    EXPECT_EQ(decoded.fields.keyNameKey, "keyboard_key_A");
    // Re-encoding the no-single-option state drops both modifiers, leaving only the key.
    EXPECT_EQ(Encode(decoded.fields, decoded.current), (FunctionCode{0x20, 0, 0x04}));

    decoded = Decode({0x20, 0x40, 0x05}, Page::Keyboard);
    // 0x40 also decodes to option 3, the option that encodes to 0x04.
    EXPECT_EQ(decoded.fields.modifier, 3);
    EXPECT_EQ(decoded.fields.keyNameKey, "keyboard_key_B");

    // A usage no key has: no option, an empty field and a cleared record.
    decoded = Decode({0x20, 0, 0xF0}, Page::Keyboard);
    EXPECT_EQ(decoded.fields.modifier, kNone);
    EXPECT_TRUE(decoded.fields.keyNameKey.empty());
    EXPECT_EQ(decoded.current, (FunctionCode{0x20, 0, 0}));

    // A modifier with no key keeps what the field showed.
    KeySetFields shown;
    shown.keyNameKey = "keyboard_key_Q";
    // The code has a modifier but no key, so the key name comes from the shown fields passed in.
    decoded = DecodeKeySet(shown, {0x20, 0x02, 0}, {0x20, 0x02, 0}, kOtherDefault, Page::Keyboard, 0);
    EXPECT_EQ(decoded.fields.modifier, 2);
    EXPECT_EQ(decoded.fields.keyNameKey, "keyboard_key_Q");

    // A keyboard-type code with modifier 0x81 decodes as a shortcut on the mouse page.
    EXPECT_EQ(Decode({0x20, 0x81, 0x04}).shownCategory, kCategoryShortcut);
}

TEST(KeySetDecode, MacroCodes)
{
    DecodedKeySet decoded = Decode({0x70, 1, 3}, Page::Mouse, 2);
    EXPECT_EQ(decoded.shownCategory, kCategoryMacro);
    EXPECT_EQ(decoded.fields.macro, 1);
    EXPECT_EQ(decoded.fields.macroMode, 3);
    // The repeat field is shown only for 0x71 codes.
    EXPECT_FALSE(decoded.fields.macroRepeatShown);

    decoded = Decode({0x71, 0, 9}, Page::Mouse, 2);
    EXPECT_EQ(decoded.fields.macro, 0);
    EXPECT_EQ(decoded.fields.macroMode, kMacroRepeatCountMode);
    EXPECT_EQ(decoded.fields.macroRepeat, 9);
    EXPECT_TRUE(decoded.fields.macroRepeatShown);
}

TEST(KeySetDecode, AMacroPastTheListSelectsNothing)
{
    // With two macros, any index from 2 upward selects neither a macro nor a mode, though the
    // macro page stays shown.
    for (const std::uint8_t number : {2, 3, 200}) {
        const DecodedKeySet decoded = Decode({0x70, number, 1}, Page::Mouse, 2);
        EXPECT_EQ(decoded.shownCategory, kCategoryMacro);
        EXPECT_EQ(decoded.fields.macro, kNone) << int(number);
        EXPECT_EQ(decoded.fields.macroMode, kNone) << int(number);
    }
    EXPECT_EQ(Decode({0x71, 2, 5}, Page::Mouse, 2).fields.macro, kNone);
}

TEST(KeySetDecode, CategoriesTheDeviceLacksHideThePanel)
{
    // A false category means no panel is shown for these types.
    for (const std::uint8_t type : {0x16, 0x22, 0x23, 0xA0, 0xD0})
        EXPECT_FALSE(Decode({type, 0x01, 0x01}).shownCategory) << int(type);
    // DPI and recoil codes get a page only on the mouse page.
    EXPECT_FALSE(Decode({0x13, 1, 0}, Page::Keyboard).shownCategory);
    EXPECT_FALSE(Decode({0x72, 1, 0}, Page::Keyboard).shownCategory);
    EXPECT_EQ(Decode({0x13, 1, 0}, Page::Mouse).shownCategory, kCategoryDpi);
}

// code -> editor -> code for every row the editor can show.
void ExpectRoundTrip(FunctionCode code, FunctionCode expected, Page page, int macroCount = 0)
{
    // Starts from empty shown fields, so everything the encoder needs must come from the code
    // itself.
    const DecodedKeySet decoded = DecodeKeySet({}, code, code, kOtherDefault, page, macroCount);
    ASSERT_TRUE(decoded.shownCategory);
    EXPECT_EQ(EncodeKeySet(decoded.fields, decoded.current, kOtherDefault, macroCount), expected)
        << int(code.type) << ' ' << int(code.data1) << ' ' << int(code.data2);
}

TEST(KeySetRoundTrip, EveryListRowComesBack)
{
    for (const CatalogueList list : {CatalogueList::MouseButtons, CatalogueList::DpiActions,
                                     CatalogueList::MediaAndBrowser, CatalogueList::System,
                                     CatalogueList::EditorShortcuts, CatalogueList::RecoilProfiles}) {
        for (const CatalogueRow& row : Rows(list))
            ExpectRoundTrip(row.code, row.code, Page::Mouse);
    }
}

TEST(KeySetRoundTrip, KeyboardRowsComeBackWithLeftHandModifiers)
{
    const auto& rows = KeyboardKeyRows();
    for (int row = 0; row < 4; ++row)
        ExpectRoundTrip(rows[static_cast<std::size_t>(row)].code, rows[static_cast<std::size_t>(row)].code,
                        Page::Keyboard);
    // These rows come back as the row four places earlier, the left-hand modifier with the same
    // option.
    for (int row = 4; row < kModifierRows; ++row)
        ExpectRoundTrip(rows[static_cast<std::size_t>(row)].code, rows[static_cast<std::size_t>(row - 4)].code,
                        Page::Keyboard);
    // Keyboard rows from the end of the modifier rows up to row 134 each come back unchanged.
    for (int row = kModifierRows; row <= 134; ++row)
        ExpectRoundTrip(rows[static_cast<std::size_t>(row)].code, rows[static_cast<std::size_t>(row)].code,
                        Page::Keyboard);
}

TEST(KeySetRoundTrip, MacroCodesComeBack)
{
    // Three macros, so indexes 0 to 2 are valid in both macro forms.
    for (const FunctionCode code : {FunctionCode{0x70, 0, 0}, FunctionCode{0x70, 2, 3}, FunctionCode{0x71, 1, 40}})
        ExpectRoundTrip(code, code, Page::Keyboard, 3);
}

TEST(KeySetCapture, ModifiersSelectTheirOptionAndKeysTheirUsage)
{
    KeySetFields fields = InCategory(kCategoryKey);
    // Right Shift: scan 0x36 with the extended flag
    auto captured = CaptureKey(fields, {0x20, 0, 0x04}, 0x36, true);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->fields.modifier, 2);
    EXPECT_TRUE(captured->fields.keyNameKey.empty());
    EXPECT_EQ(Encode(captured->fields, captured->current), (FunctionCode{0x20, 0x02, 0}));

    fields.modifier = 3;  // Alt
    // The captured key keeps the Alt option already chosen and adds usage 0x04.
    captured = CaptureKey(fields, {}, 0x1E, false);  // A
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->fields.keyNameKey, "keyboard_key_A");
    EXPECT_EQ(Encode(captured->fields, captured->current), (FunctionCode{0x20, 0x04, 0x04}));

    fields.modifier = kNone;
    captured = CaptureKey(fields, {}, 0x48, true);  // Up
    ASSERT_TRUE(captured);
    // With no option chosen, capturing a plain key sets option 0.
    EXPECT_EQ(captured->fields.modifier, 0);
    EXPECT_EQ(Encode(captured->fields, captured->current), (FunctionCode{0x20, 0, 0x52}));

    captured = CaptureKey(fields, {}, 0x5C, true);  // right Win
    ASSERT_TRUE(captured);
    // Right Win is captured as modifier bit 0x08 with no key.
    EXPECT_EQ(Encode(captured->fields, captured->current), (FunctionCode{0x20, 0x08, 0}));

    // An unknown scan code gives no result, and the fields are left to the caller.
    EXPECT_FALSE(CaptureKey(fields, {}, 0x6F, false));  // no key of the table
}

}  // namespace
