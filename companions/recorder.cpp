/*
 * Bridges the message bus and the sound analysis. Take receives the program's commands and style
 * colour, and OnCommand starts and stops the sound source. Samples arriving on the source's thread
 * go through OnSamples into a CSpectrumAnalyser under m_lock. Each finished frame is parked in
 * m_latest, and a single queued call to SendLatest carries the newest one to the object's thread,
 * which sends it as two copy-data records.
 */
#include "companions/recorder.h"

#include "platform/bus_client.h"
#include "platform/debug_log.h"
#include "platform/registered_message.h"

#include <QMetaObject>
#include <QtEndian>

#include <algorithm>

namespace q31::companions {
namespace {

using namespace q31::lighting;

// Records are dropped, not queued, when the program is slow to take them.
constexpr int kSendTimeoutMs = 500;

// Packs N ints as little-endian 32-bit values, 4N bytes in all.
template <std::size_t N>
QByteArray RecordOf(const std::array<int, N>& values)
{
    QByteArray bytes(int(N * 4), Qt::Uninitialized);
    for (std::size_t i = 0; i < N; ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    return bytes;
}

int StyleLevelTo255(const QByteArray& data, int index)
{
    const auto level = qFromLittleEndian<qint32>(data.constData() + 4 * index);
    // Clamps to 0..kStyleLevelMax and rescales by integer division, so kStyleLevelMax gives 255, 0
    // gives 0, and anything above or below is held at those ends.
    return std::clamp(level, 0, kStyleLevelMax) * 255 / kStyleLevelMax;
}

}  // namespace

CRecorder::CRecorder(const SourceMaker& makeSource, QObject* parent)
    : QObject(parent),
      m_endpoint([this](const bus::BusDelivery& delivery) { return Take(delivery); })
{
    m_source = makeSource([this](const float* samples, std::size_t count, int rate) { OnSamples(samples, count, rate); });
}

// The source is stopped here, while the mutex and analyser that its samples use still exist; as a
// member, m_source would be destroyed only after them.
CRecorder::~CRecorder()
{
    m_source->Stop();
}

bool CRecorder::Open()
{
    return m_endpoint.Open(QString::fromLatin1(kRecorderClass), QString::fromLatin1(kRecorderTitle));
}

LRESULT CRecorder::Take(const bus::BusDelivery& delivery)
{
    if (delivery.isCopyData) {
        // Three 32-bit levels need 12 bytes; shorter or other records are declined with 0.
        if (delivery.dwData != kStyleColourRecord || delivery.data.size() < 12)
            return 0;
        SetColour({StyleLevelTo255(delivery.data, 0), StyleLevelTo255(delivery.data, 1), StyleLevelTo255(delivery.data, 2)});
        return 1;
    }
    if (delivery.message != MessageNumberForName(kRecorderMessageName))
        return 0;
    OnCommand(delivery.wParam, delivery.lParam);
    return 1;
}

void CRecorder::SetColour(const std::array<int, 3>& colour)
{
    const std::lock_guard lock(m_lock);
    m_colour = colour;
    if (m_analyser)
        m_analyser->SetColour(m_colour[0], m_colour[1], m_colour[2]);
}

void CRecorder::OnCommand(WPARAM command, LPARAM value)
{
    switch (command) {
    case kRecorderTarget:
        m_hasTarget = true;
        OutputDebugText(QStringLiteral("DevedOzirav: records go to the program (process %1)").arg(value));
        break;
    case kRecorderCapture:
        m_source->Start();
        break;
    case kRecorderStopCapture:
        m_source->Stop();
        break;
    case kRecorderFreshStart: {
        const std::lock_guard lock(m_lock);
        // The clearing is left to OnSamples on the source's thread, where the analyser is fed.
        m_clearPending = true;
        break;
    }
    case kRecorderNoTarget:
        m_hasTarget = false;
        break;
    case kRecorderQuit:
        m_source->Stop();
        emit quitRequested();
        break;
    case kRecorderRed:
    case kRecorderGreen:
    case kRecorderBlue: {
        std::array<int, 3> colour;
        {
            const std::lock_guard lock(m_lock);
            colour = m_colour;
        }
        // The offset from kRecorderRed picks the channel, so the three commands must be
        // consecutive in red, green, blue order.
        colour[command - kRecorderRed] = int(std::clamp<LPARAM>(value, 0, 255));
        // SetColour takes m_lock itself, hence the copy in its own scope first.
        SetColour(colour);
        break;
    }
    default:
        break;
    }
}

void CRecorder::OnSamples(const float* samples, std::size_t count, int sampleRate)
{
    std::unique_lock lock(m_lock);
    // A different rate, as when a WAV source follows the desktop capture, needs a new analyser,
    // and the current colour is reapplied to it.
    if (!m_analyser || m_analyser->SampleRate() != sampleRate) {
        m_analyser = std::make_unique<CSpectrumAnalyser>(sampleRate, [this](const SoundFrame& frame) {
            // This lambda runs inside Feed with m_lock held, so m_latest is guarded. A send is
            // posted only when none is pending; later frames just replace the waiting one.
            const bool posted = m_latest.has_value();
            m_latest = frame;
            if (!posted)
                QMetaObject::invokeMethod(this, [this] { SendLatest(); }, Qt::QueuedConnection);
        });
        m_analyser->SetColour(m_colour[0], m_colour[1], m_colour[2]);
    }
    if (m_clearPending) {
        m_analyser->Clear();
        m_clearPending = false;
    }
    m_analyser->Feed(samples, count);
}

void CRecorder::SendLatest()
{
    std::optional<SoundFrame> frame;
    {
        const std::lock_guard lock(m_lock);
        // Swapping leaves m_latest empty, so the next frame posts a new send.
        frame.swap(m_latest);
    }
    if (!frame || !m_hasTarget)
        return;
    const QString className = QString::fromLatin1(kProgramClass);
    const QString title = QString::fromLatin1(kProgramTitle);
    // The levels record follows only when the spectrum record was delivered.
    if (!bus::SendCopyData(className, title, 0, kSpectrumRecord, RecordOf(frame->spectrum), kSendTimeoutMs))
        return;
    bus::SendCopyData(className, title, 0, kLevelRecord, RecordOf(frame->levels), kSendTimeoutMs);
}

}  // namespace q31::companions
