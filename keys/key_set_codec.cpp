/*
 * Translates in both directions between a key's stored function code (type, data1, data2) and the
 * fields of the key-setting page. EncodeKeySet builds a code from the chosen category's fields; an
 * unselected list row keeps the current code, and an unknown category yields the defaults.
 * DecodeKeySet fills the fields and picks the page from a code, treating a code equal to the
 * defaults as no function. StoredFields re-reads a stored code over the typed fields, and
 * CaptureKey fills the keyboard fields from a pressed key's scan code.
 */
#include "keys/key_set_codec.h"

#include "keys/catalogue_lists.h"
#include "keys/function_types.h"
#include "keys/key_identity.h"
#include "keys/keyboard_keys.h"

#include <algorithm>

namespace q31::keys {
namespace {

// Scroll and wheel counts keep seven bits; kDirectionBit is the top bit of the same byte.
constexpr int kCountLimit = 0x7F;
constexpr std::uint8_t kDirectionBit = 0x80;

std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value);
}

// A typed number the device keeps in one byte: above 255 it is 255, never its low bits.
std::uint8_t ClampedByte(int value)
{
    return Byte(std::clamp(value, 0, 0xFF));
}

std::uint8_t DelayAndSpeed(int delay, int speed)
{
    // Delay goes in the high nibble and speed in the low; each is masked to four bits, so delay 3
    // with speed 10 gives 0x3A and delay 17 wraps to 1.
    return Byte((delay & 0x0F) * 16 + (speed & 0x0F));
}

int Position(CatalogueList list, FunctionCode code)
{
    // kNone when the code is not a row of that list.
    return PositionOf(list, code).value_or(kNone);
}

// The row's code, or the current code when nothing is selected.
FunctionCode RowOr(CatalogueList list, int position, FunctionCode current)
{
    return CodeAt(list, position).value_or(current);
}

// Left and right modifiers of one kind share an option: 1 Ctrl, 2 Shift, 3 Alt, 4 Win.
int ModifierOptionOfRow(int row)
{
    // The quotient adds back the one lost when the remainder resets, so the rows wrap onto the
    // same options: if kModifierOptions is 5, row 4 gives 0 + 1 = 1, the same as row 0.
    return (row + 1) % kModifierOptions + (row + 1) / kModifierOptions;
}

FunctionCode EncodeMacro(const KeySetFields& fields, FunctionCode current, int macroCount)
{
    // A macro index outside the loaded list leaves the key's code unchanged.
    if (fields.macro < 0 || fields.macro >= macroCount)
        return current;
    if (fields.macroMode == kMacroRepeatCountMode)
        return {kMacroRepeated, Byte(fields.macro), ClampedByte(fields.macroRepeat)};
    return {kMacro, Byte(fields.macro), Byte(std::max(fields.macroMode, 0))};
}

void DecodeKeyboardKey(DecodedKeySet& decoded, FunctionCode code)
{
    KeySetFields& fields = decoded.fields;
    const auto& rows = KeyboardKeyRows();
    // With no modifier bits the code must be one of the plain rows of the keyboard list.
    if (code.data1 == 0) {
        const int row = Position(CatalogueList::KeyboardKeys, code);
        if (row != kNone) {
            fields.modifier = 0;
            fields.keyNameKey = rows[static_cast<std::size_t>(row)].nameKey;
        } else {
            // An unknown plain key shows no modifier and no key, and the working code's data bytes
            // are zeroed.
            fields.modifier = kNone;
            fields.keyNameKey.clear();
            decoded.current.data1 = 0;
            decoded.current.data2 = 0;
        }
        return;
    }
    fields.modifier = 0;
    // Only an exact match of data1 with a modifier row sets an option, so combined modifier bits
    // show as 0.
    for (int row = 0; row < kModifierRows; ++row) {
        if (rows[static_cast<std::size_t>(row)].code.data1 == code.data1) {
            fields.modifier = ModifierOptionOfRow(row);
            break;
        }
    }
    // The key is found by data2 among the rows after the modifiers; with no match keyNameKey keeps
    // what it showed before.
    const auto plain = std::find_if(rows.begin() + kModifierRows, rows.end(), [&](const CatalogueRow& row) {
        return row.code.type == kKeyboardKey && row.code.data1 == 0 && row.code.data2 == code.data2;
    });
    if (plain != rows.end())
        fields.keyNameKey = plain->nameKey;
}

void DecodeMacro(KeySetFields& fields, FunctionCode code, int macroCount)
{
    // A macro index past the list shows as no macro and no mode.
    const bool exists = code.data1 < macroCount;
    fields.macro = exists ? code.data1 : kNone;
    if (code.type == kMacroRepeated) {
        fields.macroMode = exists ? kMacroRepeatCountMode : kNone;
        fields.macroRepeat = code.data2;
        fields.macroRepeatShown = true;
    } else {
        // A data2 beyond the known modes shows as no mode.
        fields.macroMode = exists && code.data2 < kMacroRepeatModes ? code.data2 : kNone;
        fields.macroRepeatShown = false;
    }
}

// The page the code shows on, after filling that page's fields.
std::optional<int> DecodeFields(DecodedKeySet& decoded, FunctionCode code, int type, int macroCount)
{
    KeySetFields& fields = decoded.fields;
    switch (type) {
    case kNoFunction:
        return kCategoryDefault;
    case kMouseButton:
        fields.mouseButton = Position(CatalogueList::MouseButtons, code);
        return kCategoryMouseButton;
    case kHorizontalScroll:
        fields.scrollDelay = code.data1 >> 4;
        fields.scrollSpeed = code.data1 & 0x0F;
        fields.scrollDirection = (code.data2 & kDirectionBit) ? 1 : 0;
        fields.scrollCount = code.data2 & kCountLimit;
        return kCategoryScroll;
    case kVerticalWheel:
        fields.wheelDelay = code.data1 >> 4;
        fields.wheelSpeed = code.data1 & 0x0F;
        fields.wheelDirection = (code.data2 & kDirectionBit) ? 1 : 0;
        // The wheel byte is two's complement: 0xFD has the direction bit set, and 128 − 0x7D gives
        // 3 downwards, the inverse of EncodeKeySet storing −3.
        fields.wheelCount = fields.wheelDirection ? 128 - (code.data2 & kCountLimit) : code.data2;
        return kCategoryWheel;
    case kDpiAction:
        fields.dpiAction = Position(CatalogueList::DpiActions, code);
        return kCategoryDpi;
    case kRapidFire:
        fields.fireInterval = code.data1;
        fields.fireShots = code.data2;
        return kCategoryRapidFire;
    case kKeyboardKey:
        // Keyboard codes with data1 above 128 are editor shortcuts rather than modifier bits.
        if (code.data1 > 128) {
            fields.shortcut = Position(CatalogueList::EditorShortcuts, code);
            return kCategoryShortcut;
        }
        DecodeKeyboardKey(decoded, code);
        return kCategoryKey;
    case kConsumerControl:
        fields.media = Position(CatalogueList::MediaAndBrowser, code);
        return kCategoryMedia;
    case kSystemControl:
        fields.system = Position(CatalogueList::System, code);
        return kCategorySystem;
    case kMacro:
    case kMacroRepeated:
        DecodeMacro(fields, code, macroCount);
        return kCategoryMacro;
    case kRecoilProfile:
        // The recoil index is kept only when that row of the list exists.
        fields.recoil = CodeAt(CatalogueList::RecoilProfiles, code.data1) ? code.data1 : kNone;
        return kCategoryRecoil;
    // Type 0xB0 opens the shortcut page without selecting a row.
    case 0xB0:
        return kCategoryShortcut;
    default:
        // DecodeKeySet then leaves the shown category as it was.
        return std::nullopt;
    }
}

}  // namespace

bool IsCategoryOffered(int category, Page page)
{
    if (category < 0 || category >= kCategoryCount)
        return false;
    // The DPI and recoil categories are offered only on the mouse page.
    return page == Page::Mouse || (category != kCategoryDpi && category != kCategoryRecoil);
}

FunctionCode EncodeKeySet(const KeySetFields& fields, FunctionCode current, FunctionCode defaults, int macroCount)
{
    switch (fields.category) {
    case kCategoryMouseButton:
        return RowOr(CatalogueList::MouseButtons, fields.mouseButton, current);
    case kCategoryScroll: {
        // Scroll uses sign and magnitude: count 5 with direction 1 gives 0x85.
        const int count = std::clamp(fields.scrollCount, 0, kCountLimit);
        return {kHorizontalScroll, DelayAndSpeed(fields.scrollDelay, fields.scrollSpeed),
                Byte(fields.scrollDirection == 1 ? count | kDirectionBit : count)};
    }
    case kCategoryWheel: {
        // Downwards is the negative count; a count of 0 is 0 either way.
        const int count = std::clamp(fields.wheelCount, 0, kCountLimit);
        // Byte keeps the low eight bits, so count 3 with direction 1 is stored as 0xFD.
        const int signedCount = fields.wheelDirection == 1 ? -count : count;
        return {kVerticalWheel, DelayAndSpeed(fields.wheelDelay, fields.wheelSpeed), Byte(signedCount)};
    }
    case kCategoryDpi:
        return RowOr(CatalogueList::DpiActions, fields.dpiAction, current);
    case kCategoryRapidFire:
        return {kRapidFire, ClampedByte(fields.fireInterval), ClampedByte(fields.fireShots)};
    case kCategoryKey: {
        // Option k sets bit k−1 of data1; an option outside 1 to kModifierOptions − 1 sets no bit.
        const std::uint8_t modifier = fields.modifier >= 1 && fields.modifier < kModifierOptions
                                          ? Byte(1 << (fields.modifier - 1))
                                          : std::uint8_t{0};
        // The key byte comes from the working code that CaptureKey fills; without a key name it is
        // 0, giving a modifier-only code.
        return {kKeyboardKey, modifier, fields.keyNameKey.empty() ? std::uint8_t{0} : current.data2};
    }
    case kCategoryMedia:
        return RowOr(CatalogueList::MediaAndBrowser, fields.media, current);
    case kCategorySystem:
        return RowOr(CatalogueList::System, fields.system, current);
    case kCategoryMacro:
        return EncodeMacro(fields, current, macroCount);
    case kCategoryRecoil:
        return RowOr(CatalogueList::RecoilProfiles, fields.recoil, current);
    case kCategoryShortcut:
        return RowOr(CatalogueList::EditorShortcuts, fields.shortcut, current);
    default:
        // Any category not handled above stores the key's default code.
        return defaults;
    }
}

KeySetFields StoredFields(const KeySetFields& typed, FunctionCode stored, int macroCount)
{
    DecodedKeySet decoded{typed, std::nullopt, stored};
    // If the stored code decodes to another page, the typed fields are returned unchanged;
    // otherwise the page shows what was stored, so a typed fire interval of 300 comes back as 255.
    if (DecodeFields(decoded, stored, stored.type, macroCount) != typed.category)
        return typed;
    return decoded.fields;
}

DecodedKeySet DecodeKeySet(const KeySetFields& shown, FunctionCode code, FunctionCode current, FunctionCode defaults,
                           Page page, int macroCount)
{
    DecodedKeySet decoded{shown, std::nullopt, current};
    // A code equal to the key's defaults shows as no function, whatever its type.
    const int type = code == defaults ? int{kNoFunction} : int{code.type};
    const std::optional<int> category = DecodeFields(decoded, code, type, macroCount);
    // The fields DecodeFields filled stay even when the category is not offered here; only the
    // category and shownCategory are then left as they were.
    if (category && IsCategoryOffered(*category, page)) {
        decoded.fields.category = *category;
        decoded.shownCategory = category;
    }
    return decoded;
}

std::optional<CapturedKeySet> CaptureKey(const KeySetFields& shown, FunctionCode current, std::uint8_t scanLow,
                                         bool extended)
{
    const std::optional<IdentifiedKey> key = KeyFromScanCode(scanLow, extended);
    if (!key)
        return std::nullopt;
    CapturedKeySet captured{shown, current};
    // A modifier key sets the option and drops any key. Any other key keeps the modifier chosen so
    // far, turning kNone into 0, and puts its code byte into the working code for EncodeKeySet.
    if (key->row < kModifierRows) {
        captured.fields.modifier = ModifierOptionOfRow(key->row);
        captured.fields.keyNameKey.clear();
    } else {
        if (captured.fields.modifier == kNone)
            captured.fields.modifier = 0;
        captured.fields.keyNameKey = key->nameKey;
        captured.current.data2 = key->code.data2;
    }
    return captured;
}

}  // namespace q31::keys
