// PulseAudioCapture.cpp — a client-library main loop carries the connection: on it the context
// asks the server for its default output, opens a record stream on that output's monitor, listens
// for the server's changes (a new default output moves the capture there) and retries when the
// server or the output goes away. The loop has no thread of its own: Read runs what is due without
// waiting, so the reader's own rhythm (one music frame every 1/60 s) drives it and the capture
// costs no wake-ups of its own. Every callback below runs inside Read (or Start and Stop), on the
// reader's thread.
#include "platform/PulseAudioCapture.h"

#include <errno.h>
#include <pulse/pulseaudio.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/SampleConversion.h"
#include "platform/SampleRing.h"

namespace Tessarin {
namespace {

// Small fragments keep the sound-to-light delay short: the server sends one every 10 ms, and
// each Read (every 1/60 s) takes in all that arrived since the last. Each fragment costs the
// reader a release message to the server, so smaller ones cost more than they gain.
constexpr pa_usec_t kFragment = 10 * PA_USEC_PER_MSEC;
// After a lost server or output: how soon to look again.
constexpr pa_usec_t kReconnectDelay = 1000 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kRequeryDelay = 200 * PA_USEC_PER_MSEC;
// A quarter of a second of sound waits for the reader at most.
constexpr size_t kRingSamples = AudioCapture::kRate * AudioCapture::kChannels / 4;
constexpr size_t kScratchSamples = 4096;
// Each round of the loop dispatches what one poll found; a few rounds take in a backlog. A round
// with deferred work pending runs that work without polling, so a single round a read would never
// read a server that sends through the socket (PipeWire's pulse server does).
constexpr int kRoundsPerRead = 16;

bool EncodingOf(pa_sample_format_t format, SampleEncoding& encoding) {
    static const struct {
        pa_sample_format_t format;
        SampleEncoding encoding;
    } kEncodings[] = {
        {PA_SAMPLE_FLOAT32LE, SampleEncoding::Float32LE},
        {PA_SAMPLE_FLOAT32BE, SampleEncoding::Float32BE},
        {PA_SAMPLE_S16LE, SampleEncoding::S16LE},
        {PA_SAMPLE_S16BE, SampleEncoding::S16BE},
        {PA_SAMPLE_S24LE, SampleEncoding::S24LE},
        {PA_SAMPLE_S24BE, SampleEncoding::S24BE},
        {PA_SAMPLE_S24_32LE, SampleEncoding::S24In32LE},
        {PA_SAMPLE_S24_32BE, SampleEncoding::S24In32BE},
        {PA_SAMPLE_S32LE, SampleEncoding::S32LE},
        {PA_SAMPLE_S32BE, SampleEncoding::S32BE},
        {PA_SAMPLE_U8, SampleEncoding::U8},
        {PA_SAMPLE_ALAW, SampleEncoding::ALaw},
        {PA_SAMPLE_ULAW, SampleEncoding::MuLaw},
    };
    for (const auto& entry : kEncodings) {
        if (entry.format == format) {
            encoding = entry.encoding;
            return true;
        }
    }
    return false;
}

const char* ClientName() {
    return program_invocation_short_name && *program_invocation_short_name
               ? program_invocation_short_name
               : "live lighting";
}

}  // namespace

/// One capture from Start to Stop: the loop, the context, the stream.
struct PulseAudioCapture::Session {
    explicit Session(SampleRing& ring, std::mutex& sourceLock, std::string& source)
        : ring(ring), sourceLock(sourceLock), source(source), scratch(kScratchSamples) {}

    SampleRing& ring;
    std::mutex& sourceLock;  // guards `source`, read by other threads
    std::string& source;

    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* retry = nullptr;
    bool reconnect = false;  // the retry makes a new context (else it asks for the default again)
    std::string sink;        // the output whose monitor the stream records
    int sinkQuestions = 0;   // questions about an output not answered in full yet
    SampleEncoding encoding = SampleEncoding::Float32LE;
    std::vector<float> scratch;  // converted samples on their way to the ring

    pa_mainloop_api* Api() { return pa_mainloop_get_api(loop); }

    void SetSource(const std::string& name) {
        std::lock_guard guard(sourceLock);
        source = name;
    }

    // --- connection ------------------------------------------------------------------------

    void Connect() {
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
        context = pa_context_new_with_proplist(Api(), ClientName(), properties);
        pa_proplist_free(properties);
        if (!context) {
            Retry(kReconnectDelay, true);
            return;
        }
        pa_context_set_state_callback(context, &Session::ContextState, this);
        // Never start a sound server of our own: the user's (or none) is the one to follow.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            Retry(kReconnectDelay, true);
    }

    void Disconnect() {
        CloseStream();
        sinkQuestions = 0;  // the context's questions go unanswered with it
        if (!context) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    static void ContextState(pa_context* context, void* self) {
        auto* session = static_cast<Session*>(self);
        switch (pa_context_get_state(context)) {
            case PA_CONTEXT_READY:
                pa_context_set_subscribe_callback(context, &Session::ServerEvent, self);
                pa_operation_unref(pa_context_subscribe(
                    context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER), nullptr,
                    nullptr));
                session->AskForDefault();
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                // The server went away (or never answered): the context is spent; a new one is
                // made once the retry fires, outside this callback.
                session->CloseStream();
                session->SetSource("");
                session->Retry(kReconnectDelay, true);
                break;
            default:
                break;
        }
    }

    static void ServerEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
        // Server events are the default output changing (and the server's own settings).
        static_cast<Session*>(self)->AskForDefault();
    }

    void Retry(pa_usec_t delay, bool newContext) {
        reconnect = reconnect || newContext;
        if (retry) return;
        timeval when;
        pa_timeval_add(pa_gettimeofday(&when), delay);
        retry = Api()->time_new(Api(), &when, &Session::RetryFired, this);
    }

    static void RetryFired(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
        auto* session = static_cast<Session*>(self);
        api->time_free(event);
        session->retry = nullptr;
        if (session->reconnect || !session->context ||
            pa_context_get_state(session->context) != PA_CONTEXT_READY) {
            session->reconnect = false;
            session->Disconnect();
            session->Connect();
        } else {
            session->AskForDefault();
        }
    }

    // --- following the default output -------------------------------------------------------

    void AskForDefault() {
        if (pa_operation* op = pa_context_get_server_info(context, &Session::ServerInfo, this))
            pa_operation_unref(op);
    }

    static void ServerInfo(pa_context* context, const pa_server_info* info, void* self) {
        auto* session = static_cast<Session*>(self);
        if (!info || !info->default_sink_name || !*info->default_sink_name) {
            // No output at all: nothing plays; look again when the server changes.
            session->CloseStream();
            session->SetSource("");
            return;
        }
        // Recording it already, unless an answer about another output is still to come: that
        // one must not be the last word.
        if (session->stream && session->sink == info->default_sink_name &&
            session->sinkQuestions == 0)
            return;
        if (pa_operation* op = pa_context_get_sink_info_by_name(context, info->default_sink_name,
                                                                &Session::SinkInfo, self)) {
            ++session->sinkQuestions;
            pa_operation_unref(op);
        }
    }

    static void SinkInfo(pa_context*, const pa_sink_info* info, int last, void* self) {
        auto* session = static_cast<Session*>(self);
        if (last != 0) --session->sinkQuestions;  // this question is answered in full
        if (last < 0) {
            // The default output vanished between the two questions.
            session->Retry(kRequeryDelay, false);
            return;
        }
        if (last > 0 || !info || !info->monitor_source_name) return;
        // One change of the default output may bring several server events (PipeWire also
        // changes the default input with it), so several questions. Answers come in the order
        // asked: only the last one is the current default, and a stream opened for an earlier
        // one would be dropped again while the server is still making it.
        if (session->sinkQuestions > 1) return;
        if (session->stream && session->sink == info->name) return;
        session->sink = info->name;
        session->OpenStream(info->monitor_source_name);
    }

    // --- the record stream -----------------------------------------------------------------

    void OpenStream(const char* monitor) {
        CloseStream();
        const pa_sample_spec spec = {PA_SAMPLE_FLOAT32NE, uint32_t(AudioCapture::kRate),
                                     uint8_t(AudioCapture::kChannels)};
        stream = pa_stream_new(context, "Live lighting", &spec, nullptr);
        if (!stream) {
            Retry(kReconnectDelay, false);
            return;
        }
        pa_stream_set_state_callback(stream, &Session::StreamState, this);
        pa_stream_set_read_callback(stream, &Session::StreamRead, this);
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = buffer.prebuf = buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(pa_usec_to_bytes(kFragment, &spec));
        // Never let the server move the stream elsewhere when the monitor goes: it would pick
        // the default input, a microphone. A lost monitor ends the stream; we choose again.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream, monitor, &buffer, flags) < 0) {
            CloseStream();
            Retry(kRequeryDelay, false);
        }
    }

    void CloseStream() {
        if (!stream) return;
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        if (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
            // The server is still making it: it cannot be disconnected yet, and let go now it
            // would go on recording for nobody. It is disconnected once made; the callback holds
            // our reference until it has ended.
            pa_stream_set_state_callback(stream, &Session::EndOnceMade, nullptr);
            stream = nullptr;
            return;
        }
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        if (pa_stream_get_state(stream) == PA_STREAM_READY) pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    static void EndOnceMade(pa_stream* stream, void*) {
        switch (pa_stream_get_state(stream)) {
            case PA_STREAM_READY:
                pa_stream_disconnect(stream);
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                // Also when the context goes (Stop): nothing of it outlives the session.
                pa_stream_set_state_callback(stream, nullptr, nullptr);
                pa_stream_unref(stream);
                break;
            default:
                break;
        }
    }

    static void StreamState(pa_stream* stream, void* self) {
        auto* session = static_cast<Session*>(self);
        switch (pa_stream_get_state(stream)) {
            case PA_STREAM_READY: {
                const pa_sample_spec* spec = pa_stream_get_sample_spec(stream);
                if (!EncodingOf(spec->format, session->encoding)) {
                    std::fprintf(stderr, "live lighting: the server records in %s, unreadable\n",
                                 pa_sample_format_to_string(spec->format));
                    session->CloseStream();
                    session->SetSource("");
                    return;
                }
                const char* name = pa_stream_get_device_name(stream);
                session->SetSource(name ? name : "");
                std::fprintf(stderr, "live lighting: recording %s (%s)\n", name ? name : "?",
                             pa_sample_format_to_string(spec->format));
                break;
            }
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                // The output was removed (or the server is going): choose again shortly.
                std::fprintf(stderr, "live lighting: the recording of %s ended\n",
                             session->sink.c_str());
                session->CloseStream();
                session->SetSource("");
                session->Retry(kRequeryDelay, false);
                break;
            default:
                break;
        }
    }

    static void StreamRead(pa_stream* stream, size_t, void* self) {
        auto* session = static_cast<Session*>(self);
        const size_t width = SampleBytes(session->encoding);
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) break;
            // A hole (no data for a stretch) is skipped; the analysis sees silence decay.
            const auto* in = static_cast<const uint8_t*>(data);
            for (size_t done = 0; in && done + width <= bytes;) {
                const size_t count =
                    ConvertToFloat(session->encoding, in + done, bytes - done,
                                   session->scratch.data(), session->scratch.size());
                session->ring.Write(session->scratch.data(), count);
                done += count * width;
            }
            pa_stream_drop(stream);
        }
    }
};

PulseAudioCapture::PulseAudioCapture() : ring_(kRingSamples) {}

PulseAudioCapture::~PulseAudioCapture() {
    Stop();
}

void PulseAudioCapture::Start() {
    if (session_) return;
    auto session = std::make_unique<Session>(ring_, sourceLock_, source_);
    session->loop = pa_mainloop_new();
    if (!session->loop) return;
    session->Connect();
    session_ = std::move(session);
}

void PulseAudioCapture::Stop() {
    if (!session_) return;
    if (session_->retry) {
        session_->Api()->time_free(session_->retry);
        session_->retry = nullptr;
    }
    session_->Disconnect();
    // What the disconnection still has to say is said now, so nothing is left behind.
    while (pa_mainloop_iterate(session_->loop, 0, nullptr) > 0) {
    }
    pa_mainloop_free(session_->loop);
    session_.reset();
    ring_.Clear();
    std::lock_guard guard(sourceLock_);
    source_.clear();
}

size_t PulseAudioCapture::Read(float* out, size_t max) {
    if (session_) {
        // Everything the server sent since the last call, without waiting for more.
        for (int round = 0; round < kRoundsPerRead; ++round)
            if (pa_mainloop_iterate(session_->loop, 0, nullptr) <= 0) break;
    }
    return ring_.Read(out, max);
}

std::string PulseAudioCapture::Source() {
    std::lock_guard guard(sourceLock_);
    return source_;
}

std::unique_ptr<AudioCapture> MakeServerAudioCapture() {
    return std::make_unique<PulseAudioCapture>();
}

}  // namespace Tessarin
