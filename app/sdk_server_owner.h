#pragma once
// The SDK server in the window: started and stopped from the settings, told
// which devices are shown, and the host through which its clients reach the
// devices. Every client call comes from the server's thread and is carried
// out on the window's thread, the device writes on each device's worker.
//
// Direct takes a device out of its own effect with the effect pause flag, as
// the same mode does, and the colours go into its light records, which its
// live frame sends. The keyboard takes a frame only in its host-driven modes:
// Direct switches its settings record to mode 30, the level colour, which
// draws nothing of its own beyond what the program sends (mode 29 would need
// the audio recorder and reacts to its sound). Whatever a client changed
// without SaveMode goes back to the profile's lighting when it sets Direct
// aside, disconnects, or the server stops.
#include "profiles/profile_records.h"
#include "sdk_server/sdk_server.h"

#include <QObject>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CHalvorinUSBDevice;

namespace q31::app {

class CSdkServerOwner : public sdk_server::ISdkDeviceHost {
public:
    // The device objects of a kind index, in the order they were made (a
    // device's kind and place are its key), and whether its entry is shown in
    // the device selector.
    using Devices = std::function<std::vector<CHalvorinUSBDevice*>(int kindIndex)>;
    using Shown = std::function<bool(const CHalvorinUSBDevice&)>;

    CSdkServerOwner(Devices devices, Shown shown);
    ~CSdkServerOwner() override;

    // The settings from the file again: starts, moves or stops the server.
    // True while it listens.
    bool ApplySettings();
    // A device object, as it is made. The keyboard and the mouse are offered
    // once their page has read them; a client's change waits for the page's
    // reads to come back, so that no read takes what the client set for the
    // profile's own; after each read the list is published again.
    void AddDevice(CHalvorinUSBDevice& device);
    // The shown devices changed: the clients get the new list. Also takes the
    // devices a client holds in Direct out of their effect again, should
    // something have let them go, and lets go of those no longer shown.
    void PublishDevices();
    // Stops the server; what clients changed goes back to the profiles, and
    // the devices' workers get up to waitMs to write it.
    void Stop(int waitMs);
    sdk_server::SdkServerStatus Status() const { return m_server.Status(); }
    // Called on the window's thread whenever the status changes.
    void OnStatusChanged(std::function<void()> changed) { m_statusChanged = std::move(changed); }

    void TakeDirect(int device, const std::string& client) override;
    void ShowColours(int device, const std::vector<sdk_server::SdkColour>& colours) override;
    void RunMode(int device, int modeIndex, const sdk_server::SdkMode& mode, bool save,
                 const std::string& client) override;
    void GiveBack(int device) override;

private:
    // A device whose lighting a client changed: the profile's settings to go back to.
    struct Held {
        LightSettings profile{};
        // What the device held after the client's last change: anything else
        // since is the user's own edit, which stands.
        LightSettings sent{};
        std::string client;
        bool direct = false;
    };

    // On the window's thread: change runs on the device of the key, at once or,
    // while its page reads, when they have come back.
    void OnDevice(int key, std::function<void(CHalvorinUSBDevice&)> change);
    void OnPageRead(CHalvorinUSBDevice& device);
    // The client's colours into the light records of a device it holds in Direct.
    void ShowNow(int key, CHalvorinUSBDevice& device, const std::vector<sdk_server::SdkColour>& colours);
    // The keyboard read again while held in Direct has stored the Direct record as its profile's.
    void KeepProfileFromReRead(CHalvorinUSBDevice& device);
    void GiveBackOnReturn(CHalvorinUSBDevice& device);
    CHalvorinUSBDevice* DeviceOf(int key) const;
    Held& Hold(int key, CHalvorinUSBDevice& device, const std::string& client);
    // Sends the client's light settings, kept in memory only.
    void SendForNow(Held& held, CHalvorinUSBDevice& device, const LightSettings& light);
    void Release(int key);
    // The page's line that names the client, under the status line; none gives it up.
    void ShowController(CHalvorinUSBDevice& device, const std::string& client);
    void StatusChanged();

    Devices m_devices;
    Shown m_shown;
    QObject m_context;
    std::map<int, Held> m_held;
    // Keyboards that went while a client held them in Direct: their own memory keeps the
    // Direct effect, which the read on their return would take into the profile.
    std::map<const CHalvorinUSBDevice*, Held> m_owedOnReturn;
    // Devices read since their link opened; clients' changes waiting for a device's page reads.
    std::set<const CHalvorinUSBDevice*> m_read;
    std::map<const CHalvorinUSBDevice*, std::vector<std::function<void()>>> m_waiting;
    std::function<void()> m_statusChanged;
    // The newest colours of each device whose call to show them waits; the server's thread writes them.
    std::mutex m_colourMutex;
    std::map<int, std::vector<sdk_server::SdkColour>> m_newestColours;
    sdk_server::CSdkServer m_server;
};

}  // namespace q31::app
