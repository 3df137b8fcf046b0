#pragma once
// The settings window's SDK server switch: on or off, its port, and a line
// saying whether it listens, where, and which clients are connected. The
// change goes into ~/.config/Q-31/Q-31.conf and the running server takes it
// at once.
#include "sdk_server/sdk_server.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace q31::app {

class CSdkServerSection {
public:
    struct Server {
        // Takes the settings from the file again; true while listening.
        std::function<bool()> apply;
        std::function<sdk_server::SdkServerStatus()> status;
    };

    // Binds "sdk_server_check", "sdk_server_port" and "sdk_server_status" in root.
    CSdkServerSection(QWidget* root, Server server);
    // The status line again, after the server's status changed.
    void ShowStatus();

private:
    void Store();

    Server m_server;
    QCheckBox* m_check = nullptr;
    QSpinBox* m_port = nullptr;
    QLabel* m_status = nullptr;
};

// The status as the settings window and q31ctl say it, in the current language.
QString SdkStatusText(const sdk_server::SdkServerStatus& status);

}  // namespace q31::app
