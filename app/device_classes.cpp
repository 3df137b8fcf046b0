/*
 * Maps each skin class name to a function that builds that device widget under a given parent.
 * DeviceClasses exposes the table read-only, and RegisterDeviceClasses hands each row to the
 * control factory.
 */
#include "app/device_classes.h"

#include "devices/halvorin_usb_device.h"
#include "devices/headset/halvorin_hs6533_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "devices/mousepad/halvorin_mouse_pad_device.h"
#include "ui/control_factory.h"

#include <array>

namespace q31::app {
namespace {

template <class Device>
QWidget* MakeDevice(QWidget* parent)
{
    // With a non-null parent, Qt's parent-child ownership deletes the device along with its
    // parent.
    return new Device(parent);
}

// The pad and the headset each appear under two names, so two rows build the same type.
constexpr auto kDeviceClasses = std::to_array<DeviceClass>({
    {"CHalvorinUSBDevice", &MakeDevice<CHalvorinUSBDevice>},
    {"HalvorinKeyboardDevice", &MakeDevice<CHalvorinKeyboardDevice>},
    {"HalvorinMouseDevice", &MakeDevice<CHalvorinMouseDevice>},
    {"HalvorinMousePadDevice", &MakeDevice<CHalvorinMousePadDevice>},
    {"HalvorinHS6533Device", &MakeDevice<CHalvorinHS6533Device>},
    // The pad and the headset are also known by their class names, as the base is.
    {"CHalvorinMousePadDevice", &MakeDevice<CHalvorinMousePadDevice>},
    {"CHalvorinHS6533Device", &MakeDevice<CHalvorinHS6533Device>},
});

}  // namespace

std::span<const DeviceClass> DeviceClasses()
{
    return kDeviceClasses;
}

void RegisterDeviceClasses(CControlFactory& factory)
{
    for (const DeviceClass& device : kDeviceClasses)
        factory.RegisterControlClass(QString::fromLatin1(device.className), device.create);
}

}  // namespace q31::app
