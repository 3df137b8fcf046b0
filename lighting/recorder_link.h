#pragma once
// The program's side of the recorder: finding its window, greeting it and
// saying goodbye in their fixed orders, and telling it when to capture. The
// recorder captures only while a device shows a music effect, so the desktop
// does not show the program as recording while it idles. UI thread only.
#include <QByteArray>

namespace q31::lighting {

class CRecorderLink {
public:
    // programId goes with the greeting, for the recorder's log.
    explicit CRecorderLink(long long programId);

    // Finds the recorder's window; when found: 0, 3, 1, and 2 at once when no
    // capture is wanted. False when it is not there.
    bool Connect();
    // 2, 4, 5 to the recorder's window, when there is one.
    void Shutdown();
    bool IsKnown() const { return m_known; }

    // 1 when capture becomes wanted, 2 when it no longer is (while known).
    void SetCaptureWanted(bool wanted);
    bool CaptureWanted() const { return m_captureWanted; }
    // The selected music style's colour record (while known).
    void SendStyleColour(const QByteArray& record);
    // One of the main window's colour sliders: command 6, 7 or 8 (while known).
    void SendColourChannel(int channel, int value);

private:
    // False, and the window forgotten, when the recorder did not answer.
    bool Send(int command, long long value);

    long long m_programId;
    bool m_known = false;
    bool m_captureWanted = false;
};

}  // namespace q31::lighting
