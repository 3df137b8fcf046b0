/*
 * Captures the desktop's played sound through a PulseAudio threaded main loop and hands it on as
 * mono 48 kHz float samples. Start and Stop, called from any thread, take the loop's lock and set
 * or clear State::wanted. Connect opens a context whose state callback, once ready, subscribes to
 * server events and asks for the default sink; OpenMonitor then records from that sink's monitor
 * source. Each server event repeats that query, so a new default output swaps the stream. A lost
 * or refused server leads to Disconnect and a timer that calls Connect again, with a growing
 * delay, while capture is still wanted.
 */
#include "companions/pulse_capture.h"

#include "platform/debug_log.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <string>

namespace q31::companions {
namespace {

constexpr int kSampleRate = 48000;
constexpr pa_usec_t kFirstRetry = 1 * PA_USEC_PER_SEC;
// Retry delays go 1, 2, 4, 8 and 16 s, then stay at 30 s, since 32 is capped.
constexpr pa_usec_t kLongestRetry = 30 * PA_USEC_PER_SEC;
// 480 frames, 10 ms at 48 kHz; as mono float this asks the server for fragments of 1920 bytes.
constexpr std::size_t kFragmentFrames = kSampleRate / 100;

void Log(const QString& text)
{
    OutputDebugText(QStringLiteral("DevedOzirav: ") + text);
}

}  // namespace

// Everything below runs on the main loop's thread, or under its lock.
struct CPulseCapture::State {
    SampleSink sink;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* retry = nullptr;
    // The delay before the next retry; it goes back to kFirstRetry on a ready context and on
    // Start.
    pa_usec_t nextRetry = kFirstRetry;
    std::string monitor;  // the source the stream reads
    // True between Start and Stop; a failure or a retry timer reconnects only while it is set.
    bool wanted = false;

    void Connect();
    void Disconnect();
    void RetryLater();
    void AskDefaultOutput();
    void OpenMonitor(const std::string& source);
    void CloseStream();

    static void OnContextState(pa_context* context, void* self);
    static void OnServerEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self);
    static void OnServerInfo(pa_context*, const pa_server_info* info, void* self);
    static void OnSinkInfo(pa_context*, const pa_sink_info* info, int last, void* self);
    static void OnRead(pa_stream* stream, size_t, void* self);
    static void OnRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
};

// Makes a fresh context on each call, without autospawning a server; everything that follows is
// driven by the state callback.
void CPulseCapture::State::Connect()
{
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Q-31 audio recorder");
    pa_context_set_state_callback(context, &State::OnContextState, this);
    // A failure can reach the state callback inside the call, which then retries already.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context) {
        Log(QStringLiteral("no sound server: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
        Disconnect();
        RetryLater();
    }
}

// The callbacks are cleared before pa_context_disconnect so the terminated state it reaches does
// not re-enter OnContextState and schedule a retry. A pending retry timer is cancelled too, which
// is how Stop ends reconnection.
void CPulseCapture::State::Disconnect()
{
    CloseStream();
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
    if (retry) {
        pa_threaded_mainloop_get_api(loop)->time_free(retry);
        retry = nullptr;
    }
}

// Arms a one-shot timer at now plus nextRetry, then doubles the delay for the next failure: after
// a 16 s wait the next one is min(32, 30) = 30 s.
void CPulseCapture::State::RetryLater()
{
    Log(QStringLiteral("trying the sound server again in %1 s").arg(nextRetry / PA_USEC_PER_SEC));
    struct timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), nextRetry);
    retry = pa_threaded_mainloop_get_api(loop)->time_new(pa_threaded_mainloop_get_api(loop), &when, &State::OnRetry, this);
    nextRetry = std::min(nextRetry * 2, kLongestRetry);
}

// The timer fires once, so it frees itself and clears retry, which keeps Disconnect from freeing
// it again. It connects only if capture is still wanted and no context exists.
void CPulseCapture::State::OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
{
    auto* state = static_cast<State*>(self);
    api->time_free(event);
    state->retry = nullptr;
    if (state->wanted && !state->context)
        state->Connect();
}

void CPulseCapture::State::OnContextState(pa_context* context, void* self)
{
    auto* state = static_cast<State*>(self);
    // Connecting and authorising states fall to default and are ignored; only ready and the two
    // end states act.
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        Log(QStringLiteral("connected to the sound server"));
        state->nextRetry = kFirstRetry;
        pa_context_set_subscribe_callback(context, &State::OnServerEvent, self);
        // Only the server facility is subscribed, and the operation's result is not awaited, so
        // its reference is dropped at once.
        pa_operation_unref(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr));
        state->AskDefaultOutput();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        Log(QStringLiteral("the sound server went away: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
        state->Disconnect();
        if (state->wanted)
            state->RetryLater();
        break;
    default:
        break;
    }
}

void CPulseCapture::State::OnServerEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self)
{
    // The default output is the server's setting: a change of it is a server change.
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
        static_cast<State*>(self)->AskDefaultOutput();
}

void CPulseCapture::State::AskDefaultOutput()
{
    if (context)
        pa_operation_unref(pa_context_get_server_info(context, &State::OnServerInfo, this));
}

// First of two queries: the server info gives the default sink's name, and the sink info asked for
// by that name gives its monitor source.
void CPulseCapture::State::OnServerInfo(pa_context* context, const pa_server_info* info, void* self)
{
    if (!info || !info->default_sink_name)
        return;
    pa_operation_unref(pa_context_get_sink_info_by_name(context, info->default_sink_name, &State::OnSinkInfo, self));
}

void CPulseCapture::State::OnSinkInfo(pa_context*, const pa_sink_info* info, int last, void* self)
{
    auto* state = static_cast<State*>(self);
    // The callback comes once per matching sink and then once more with last set and no info,
    // which is skipped here.
    if (last || !info || !info->monitor_source_name)
        return;
    // An open stream on an unchanged monitor is left alone, so server events that do not change
    // the default output cause no reopen.
    if (state->stream && state->monitor == info->monitor_source_name)
        return;
    state->OpenMonitor(info->monitor_source_name);
}

void CPulseCapture::State::OpenMonitor(const std::string& source)
{
    CloseStream();
    monitor = source;
    Log(QStringLiteral("capturing %1").arg(QString::fromStdString(source)));
    // Mono 32-bit float at 48 kHz, which OnRead and the sink rely on; the server converts from the
    // monitor's own format.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kSampleRate, 1};
    stream = pa_stream_new(context, "played sound", &format, nullptr);
    // On failure monitor stays named but stream is null, so the next server event tries again.
    if (!stream)
        return;
    pa_stream_set_read_callback(stream, &State::OnRead, this);
    pa_buffer_attr attributes{};
    // A maximum of -1 leaves the buffer size to the server, while fragsize with ADJUST_LATENCY
    // asks for about 10 ms per delivery.
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(kFragmentFrames * sizeof(float));
    // DONT_MOVE keeps the server from moving the stream to another source. Following the default
    // output is done instead by reopening from OnSinkInfo.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, source.c_str(), &attributes, flags) < 0) {
        Log(QStringLiteral("cannot capture %1").arg(QString::fromStdString(source)));
        CloseStream();
    }
}

void CPulseCapture::State::CloseStream()
{
    if (!stream)
        return;
    // The read callback is cleared first so no OnRead reaches the freed stream; monitor is cleared
    // so OnSinkInfo's comparison sees no open stream.
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
    monitor.clear();
}

void CPulseCapture::State::OnRead(pa_stream* stream, size_t, void* self)
{
    auto* state = static_cast<State*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    // Drains every readable fragment, with each peek matched by a drop; a zero size ends the loop
    // so it cannot spin.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
        if (bytes == 0)
            break;
        // A hole in the stream (data null) is silence for the analysis, and is skipped.
        if (data)
            state->sink(static_cast<const float*>(data), bytes / sizeof(float), kSampleRate);
        pa_stream_drop(stream);
    }
}

// The loop's thread starts at once, but no server is contacted until Start.
CPulseCapture::CPulseCapture(SampleSink sink)
    : m_state(std::make_unique<State>())
{
    m_state->sink = std::move(sink);
    m_state->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(m_state->loop, "pulse capture");
    pa_threaded_mainloop_start(m_state->loop);
}

CPulseCapture::~CPulseCapture()
{
    // Stop releases the context and stream under the loop's lock before the loop's thread is
    // stopped and freed.
    Stop();
    pa_threaded_mainloop_stop(m_state->loop);
    pa_threaded_mainloop_free(m_state->loop);
}

void CPulseCapture::Start()
{
    pa_threaded_mainloop_lock(m_state->loop);
    // Only the change from not wanted connects, so repeated Start calls do not open a second
    // context; the backoff restarts at 1 s.
    if (!m_state->wanted) {
        m_state->wanted = true;
        m_state->nextRetry = kFirstRetry;
        m_state->Connect();
    }
    pa_threaded_mainloop_unlock(m_state->loop);
}

void CPulseCapture::Stop()
{
    pa_threaded_mainloop_lock(m_state->loop);
    // Because wanted is cleared first, a retry timer or failure already underway will not
    // reconnect. Disconnect with nothing open does nothing.
    m_state->wanted = false;
    m_state->Disconnect();
    pa_threaded_mainloop_unlock(m_state->loop);
}

}  // namespace q31::companions
