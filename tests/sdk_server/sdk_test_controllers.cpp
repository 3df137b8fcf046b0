#include "tests/sdk_server/sdk_test_controllers.h"

namespace q31::sdk_server::testing {

SdkController TestController(int leds)
{
    SdkController controller;
    controller.type = DeviceType::Keyboard;
    controller.name = "Test keyboard";
    controller.vendor = "Q-31";
    controller.description = "a test";
    controller.version = "1";
    controller.serial = "";
    controller.location = "simulated";
    SdkMode direct;
    direct.name = "Direct";
    direct.flags = kModeHasPerLedColour;
    direct.colourMode = ColourMode::PerLed;
    SdkMode effect;
    effect.name = "Breathing";
    effect.value = 5;
    effect.flags = kModeHasSpeed | kModeHasBrightness | kModeHasDirectionLR | kModeHasModeSpecificColour |
                   kModeHasRandomColour | kModeManualSave;
    effect.speedMin = 0;
    effect.speedMax = 4;
    effect.speed = 2;
    effect.brightnessMin = 0;
    effect.brightnessMax = 4;
    effect.brightness = 4;
    effect.coloursMin = 1;
    effect.coloursMax = 1;
    effect.colourMode = ColourMode::ModeSpecific;
    effect.colours = {MakeColour(0, 255, 180)};
    controller.modes = {direct, effect};
    controller.activeMode = 1;
    const int matrixLeds = leds - 2;
    SdkZone keys{"Keys", ZoneType::Matrix, std::uint32_t(matrixLeds), SdkMatrix{2, std::uint32_t((matrixLeds + 1) / 2), {}}};
    for (int i = 0; i < int(keys.matrix->height * keys.matrix->width); ++i)
        keys.matrix->cells.push_back(i < matrixLeds ? std::uint32_t(i) : kNoLed);
    controller.zones = {keys, SdkZone{"Strip", ZoneType::Linear, 2, std::nullopt}};
    for (int i = 0; i < leds; ++i)
        controller.ledNames.push_back("LED " + std::to_string(i));
    controller.colours.assign(std::size_t(leds), 0);
    return controller;
}

std::vector<std::string> CRecordingHost::Names()
{
    std::vector<std::string> names;
    for (const HostCall& call : Calls())
        names.push_back(call.what);
    return names;
}

}  // namespace q31::sdk_server::testing
