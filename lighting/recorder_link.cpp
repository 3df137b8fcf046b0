/*
 * Keeps a link to the audio recorder's window through bus messages. m_known stays true while
 * messages reach the recorder. A failed send clears it, and later sends do nothing until Connect
 * finds the window again. m_captureWanted remembers whether capture is wanted across reconnects.
 */
#include "lighting/recorder_link.h"

#include "lighting/recorder_contract.h"
#include "platform/bus_client.h"
#include "platform/debug_log.h"
#include "platform/registered_message.h"

#include <algorithm>

namespace q31::lighting {
namespace {

constexpr int kSendTimeoutMs = 1500;

QString RecorderClass() { return QString::fromLatin1(kRecorderClass); }
QString RecorderTitle() { return QString::fromLatin1(kRecorderTitle); }

}  // namespace

CRecorderLink::CRecorderLink(long long programId)
    : m_programId(programId)
{
}

bool CRecorderLink::Connect()
{
    m_known = bus::FindWindow(RecorderClass(), RecorderTitle());
    if (!m_known)
        return false;
    // The greeting points records at the program, clears the analysis and starts capturing.
    // Capture is stopped again only when all three got through and capture is not wanted.
    const bool greeted = Send(kRecorderTarget, m_programId) && Send(kRecorderFreshStart, 0) && Send(kRecorderCapture, 0);
    if (greeted && !m_captureWanted)
        Send(kRecorderStopCapture, 0);
    return m_known;
}

void CRecorderLink::Shutdown()
{
    if (!bus::FindWindow(RecorderClass(), RecorderTitle()))
        return;
    // Set to true so that Send tries. The commands stop at the first failure, and the link ends
    // closed.
    m_known = true;
    for (const int command : {kRecorderStopCapture, kRecorderNoTarget, kRecorderQuit}) {
        if (!Send(command, 0))
            break;
    }
    m_known = false;
}

void CRecorderLink::SetCaptureWanted(bool wanted)
{
    if (wanted == m_captureWanted)
        return;
    m_captureWanted = wanted;
    // When not linked, the wish is only stored; a later Connect applies it.
    if (m_known)
        Send(wanted ? kRecorderCapture : kRecorderStopCapture, 0);
}

void CRecorderLink::SendStyleColour(const QByteArray& record)
{
    if (!m_known)
        return;
    if (!bus::SendCopyData(RecorderClass(), RecorderTitle(), 0, kStyleColourRecord, record, kSendTimeoutMs))
        m_known = false;
    OutputDebugText(QStringLiteral("2222222222"));
}

void CRecorderLink::SendColourChannel(int channel, int value)
{
    // Channels 0, 1 and 2 map to commands 6, 7 and 8; any other channel is dropped.
    if (m_known && channel >= 0 && channel < 3)
        Send(kRecorderRed + channel, value);
}

bool CRecorderLink::Send(int command, long long value)
{
    if (!m_known)
        return false;
    // The message number comes from the name both sides share, looked up on each send.
    const UINT message = MessageNumberForName(kRecorderMessageName);
    m_known = bus::SendBusMessage(RecorderClass(), RecorderTitle(), message, WPARAM(command), LPARAM(value),
                                  kSendTimeoutMs)
                  .has_value();
    return m_known;
}

}  // namespace q31::lighting
