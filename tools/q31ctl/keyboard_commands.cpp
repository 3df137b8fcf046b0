/*
 * Two keyboard commands over an open device link. ApplyKeyboardProfile loads a profile's device
 * section, builds a keyboard image using light mode codes read from the default effect list, and
 * writes it together with the macro folder. PrintKeyboardLayout reads the key layout and prints it
 * as one JSON line. Both report failures through the shared exit helpers.
 */
#include "tools/q31ctl/keyboard_commands.h"

#include "devices/keyboard/keyboard_layout_read.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "devices/light_mode_codes.h"
#include "hid/hid_catalogue.h"
#include "profiles/keyboard_profile_data.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/profile_command_steps.h"

namespace q31::ctl {
namespace {

// Null where the keyboard has no entry.
template <std::size_t Size>
Json::Value EntriesOf(const std::array<std::uint8_t, Size>& map)
{
    Json::Value entries(Json::arrayValue);
    for (const std::uint8_t entry : map)
        entries.append(entry == devices::kNoKeyEntry ? Json::Value() : Json::Value(entry));
    return entries;
}

}  // namespace

int ApplyKeyboardProfile(const Options& options, CDeviceLink& link, Console console)
{
    CKeyboardProfiledata profile;
    // A null device section means the file could not be used, and nothing is sent to the keyboard.
    if (profile.LoadDeviceSection(QString::fromStdString(options.profilePath)).isNull())
        return Fail(console, kExitFailure, "the profile " + options.profilePath + " cannot be read");
    const devices::KeyboardProfileImage image =
        devices::KeyboardProfileImageOf(profile, devices::ReadLightModeCodes(DefaultEffectList(), kKindKeyboard));
    // Nothing is known of this keyboard yet: the write reads its layout first, as the page's does.
    devices::KeyboardLayoutRead layout;
    const devices::KeyboardProfileWriteResult written =
        devices::WriteKeyboardProfile(link, layout, image, MacroFolderOf(options));
    // FinishProfileWrite turns the write result into the printed message and the exit status.
    return FinishProfileWrite(console, written, "keyboard");
}

int PrintKeyboardLayout(CDeviceLink& link, Console console)
{
    const devices::KeyboardLayoutRead read = devices::ReadKeyboardLayout(link);
    // Any result other than success stops here, with the result passed on to the message, and no
    // partial layout is printed.
    if (read.result != kResultSuccess)
        return FailWithResult(console, "the key layout could not be read", read.result);
    Json::Value layout(Json::objectValue);
    layout["positions"] = read.layout.positions;
    layout["keyPositions"] = EntriesOf(read.layout.positionOfKey);
    layout["lightIndexes"] = EntriesOf(read.layout.lightOfKey);
    return PrintJsonLine(console, layout);
}

}  // namespace q31::ctl
