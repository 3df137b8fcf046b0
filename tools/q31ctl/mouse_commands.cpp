/*
 * Two mouse commands for q31ctl that work over an open device link. ApplyMouseProfile reads a
 * profile document's device section and combines it with the default light mode codes and the
 * screen size into a profile image. It then writes that image to the mouse and leaves the report
 * of the outcome to FinishProfileWrite. PrintMouseLayout reads the mouse's button layout and
 * prints it as one JSON line, using the two local helpers to turn the slot map and the DPI limits
 * into JSON.
 */
#include "tools/q31ctl/mouse_commands.h"

#include "devices/light_mode_codes.h"
#include "devices/mouse/mouse_profile_write.h"
#include "hid/hid_catalogue.h"
#include "profiles/mouse_profile_data.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/profile_command_steps.h"

namespace q31::ctl {
namespace {

Json::Value SlotsOf(const devices::MouseSlotMap& buttonSlots)
{
    // Slots go into the array in map order, and kNoSlot is printed as -1. For example, a map of
    // {3, kNoSlot} gives [3,-1].
    Json::Value entries(Json::arrayValue);
    for (const std::uint8_t slot : buttonSlots)
        entries.append(slot == devices::kNoSlot ? -1 : int(slot));
    return entries;
}

Json::Value DpiOf(const devices::DpiLimits& limits)
{
    Json::Value dpi(Json::objectValue);
    dpi["step"] = limits.step;
    dpi["highestIndex"] = limits.highestIndex;
    dpi["lowestDpi"] = limits.lowestDpi;
    dpi["sensorId"] = limits.sensorId;
    return dpi;
}

}  // namespace

int ApplyMouseProfile(const Options& options, CDeviceLink& link, Console console)
{
    CMouseProfiledata profile;
    // A null section means the document could not be read, so the command stops with kExitFailure
    // before anything is sent to the mouse.
    if (profile.LoadDeviceSection(QString::fromStdString(options.profilePath)).isNull())
        return Fail(console, kExitFailure, "the profile " + options.profilePath + " cannot be read");
    const devices::MouseProfileImage image =
        devices::MouseProfileImageOf(profile, devices::ReadLightModeCodes(DefaultEffectList(), kKindMouse),
                                     {options.screenWidth, options.screenHeight});
    // Nothing is known of this mouse yet: the write reads its layout first, as the page's does.
    devices::MouseLayoutRead layout;
    const devices::MouseProfileWriteResult written =
        devices::WriteMouseProfile(link, layout, image, MacroFolderOf(options));
    // FinishProfileWrite checks the result's failures in a fixed order and reports only the first
    // one it finds.
    return FinishProfileWrite(console, written, "mouse");
}

int PrintMouseLayout(CDeviceLink& link, Console console)
{
    const devices::MouseLayoutRead read = devices::ReadMouseLayout(link);
    // Any result other than kResultSuccess stops before printing, so a partly read layout is never
    // shown.
    if (read.result != kResultSuccess)
        return FailWithResult(console, "the button layout could not be read", read.result);
    // The printed shape is
    // {"keyCount":N,"slots":[...],"dpi":{"step","highestIndex","lowestDpi","sensorId"}} on a
    // single line.
    Json::Value layout(Json::objectValue);
    layout["keyCount"] = read.keyCount;
    layout["slots"] = SlotsOf(read.buttonSlots);
    layout["dpi"] = DpiOf(read.dpi);
    return PrintJsonLine(console, layout);
}

}  // namespace q31::ctl
