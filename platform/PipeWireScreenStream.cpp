// PipeWireScreenStream.cpp — a PipeWire context on a loop of our own, one input stream that
// offers the 32-bit video formats with memory we can map (never DMA-BUF: those pixels would need
// the GPU to read), and the newest buffer held until the next picture replaces it.
#include "platform/PipeWireScreenStream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <mutex>

#include "platform/StreamFrame.h"

namespace Tessarin {
namespace {

// pw_init runs once per process however many streams are made, and std::call_once makes that hold
// across threads too.
void InitialisePipeWireOnce() {
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

/// The layouts we read, in the order we prefer them (the screen's own comes first usually).
struct FormatRow {
    spa_video_format format;
    PixelOrder order;
};
// Each alpha format maps to the same order as its padded twin, so the alpha byte is read as
// padding.
constexpr FormatRow kFormats[] = {
    {SPA_VIDEO_FORMAT_BGRx, PixelOrder::BGRx}, {SPA_VIDEO_FORMAT_BGRA, PixelOrder::BGRx},
    {SPA_VIDEO_FORMAT_RGBx, PixelOrder::RGBx}, {SPA_VIDEO_FORMAT_RGBA, PixelOrder::RGBx},
    {SPA_VIDEO_FORMAT_xRGB, PixelOrder::xRGB}, {SPA_VIDEO_FORMAT_ARGB, PixelOrder::xRGB},
    {SPA_VIDEO_FORMAT_xBGR, PixelOrder::xBGR}, {SPA_VIDEO_FORMAT_ABGR, PixelOrder::xBGR},
};

// For any format missing from the table this returns false and leaves `order` unchanged; OnFormat
// ends the stream on that result.
bool OrderOf(uint32_t format, PixelOrder& order) {
    for (const FormatRow& row : kFormats) {
        if (row.format == format) {
            order = row.order;
            return true;
        }
    }
    return false;
}

// The pod is written into the caller's builder storage, so it is valid only as long as that
// storage; Open uses it within the pw_stream_connect call.
const spa_pod* BuildEnumFormat(spa_pod_builder& b) {
    spa_pod_frame object, choice;
    spa_pod_builder_push_object(&b, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(&b, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
                        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
    spa_pod_builder_prop(&b, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_builder_push_choice(&b, &choice, SPA_CHOICE_Enum, 0);
    // An enum choice takes its first value as the default, so BGRx is written twice: once as the
    // default and again among the alternatives.
    spa_pod_builder_id(&b, kFormats[0].format);  // the default
    for (const FormatRow& row : kFormats) spa_pod_builder_id(&b, row.format);
    spa_pod_builder_pop(&b, &choice);
    // A range choice lists the default, then the minimum, then the maximum: 1920×1080 within 1×1
    // to 16384×16384, and 30 frames per second within 0 to 1000.
    const spa_rectangle size{1920, 1080}, smallest{1, 1}, largest{16384, 16384};
    const spa_fraction rate{30, 1}, slowest{0, 1}, fastest{1000, 1};
    spa_pod_builder_add(
        &b, SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest), 0);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &object));
}

}  // namespace

// Every PipeWire callback receives a pointer to this object as its data. It therefore has to stay
// at one address, which holds because it lives behind parts_ and is never moved.
struct PipeWireScreenStream::Parts {
    pw_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    pw_registry* registry = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    spa_hook registryListener{};
    // This stays 0 until Open sets it; OnGlobalRemoved compares removed ids against it.
    uint32_t node = 0;  // the screen cast's node; its removal ends the cast

    // The state only moves forward, from Connecting to Streaming to Ended. Ended is final, because
    // End returns early and OnStreamState promotes only from Connecting.
    State state = State::Connecting;
    std::string reason;
    PixelOrder order = PixelOrder::BGRx;
    int width = 0, height = 0;
    pw_buffer* held = nullptr;  // the newest picture, ours until a newer one comes
    int pictures = 0;

    // The first reason is kept; any later failure after the stream ended does not overwrite it.
    void End(const std::string& why) {
        if (state == State::Ended) return;
        state = State::Ended;
        reason = why;
    }

    // This runs when the format is negotiated or renegotiated. Anything that is not raw video in a
    // layout from kFormats ends the stream; otherwise the size and order are taken and the buffer
    // parameters are asked for.
    void OnFormat(const spa_pod* param) {
        uint32_t mediaType = 0, mediaSubtype = 0;
        spa_video_info_raw info{};
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
            mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw ||
            spa_format_video_raw_parse(param, &info) < 0 || !OrderOf(info.format, order)) {
            End("the screen cast offers no format we can read");
            return;
        }
        // Describe applies this negotiated size to every picture, since the buffers themselves do
        // not carry it.
        width = int(info.size.width);
        height = int(info.size.height);
        // Buffers we can map, one block each; the header and transform tell a picture's state
        // and which way up it lies.
        uint8_t storage[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(storage, sizeof storage);
        const spa_pod* params[3];
        // The request is four buffers by default and between 2 and 16, one data block each. The
        // only memory types offered are MemFd and MemPtr, and HoldsPicture rejects any other type
        // as well.
        params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
        params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
            SPA_POD_Int(int(sizeof(spa_meta_header)))));
        params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_VideoTransform), SPA_PARAM_META_size,
            SPA_POD_Int(int(sizeof(spa_meta_videotransform)))));
        // The three pods live in the local storage, which only has to outlast this call.
        pw_stream_update_params(stream, params, 3);
    }

    /// Keeps the newest buffer that holds a whole picture; gives every other one back.
    void TakeNewest() {
        // This runs on each process callback and drains every queued buffer. For example,
        // dequeuing picture A, empty B and picture C queues B back at once and A when C arrives,
        // so only C is kept.
        pw_buffer* newest = nullptr;
        while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
            if (!HoldsPicture(buffer)) {
                pw_stream_queue_buffer(stream, buffer);
                continue;
            }
            if (newest) pw_stream_queue_buffer(stream, newest);
            newest = buffer;
        }
        // When the drain yields no new picture, the previous one stays held, so Newest can still
        // describe it.
        if (!newest) return;
        if (held) pw_stream_queue_buffer(stream, held);
        held = newest;
        // The counter rises once per drain that produced a new picture, not once per buffer, so
        // three pictures taken in one drain count as one.
        ++pictures;
    }

    // A buffer counts as a picture only if its first block is mapped, has data, is MemFd or MemPtr
    // memory, and is flagged corrupted neither in its chunk nor in its header. A buffer without
    // header metadata passes.
    static bool HoldsPicture(const pw_buffer* buffer) {
        const spa_buffer* spa = buffer->buffer;
        if (spa->n_datas < 1) return false;
        const spa_data& data = spa->datas[0];
        if (!data.data || !data.chunk || data.chunk->size == 0) return false;
        if (data.type != SPA_DATA_MemFd && data.type != SPA_DATA_MemPtr) return false;
        if (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) return false;
        auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)));
        return !header || !(header->flags & SPA_META_HEADER_FLAG_CORRUPTED);
    }

    // The frame points into the held buffer's mapping, which stays ours until TakeNewest replaces
    // the buffer. The offset and stride come from the chunk, and the negotiated size and order
    // from OnFormat.
    bool Describe(ScreenImage& image) const {
        if (!held) return false;
        const spa_buffer* spa = held->buffer;
        const spa_data& data = spa->datas[0];
        StreamFrame frame;
        frame.data = data.data;
        frame.mappedSize = data.maxsize;
        frame.offset = data.chunk->offset;
        frame.stride = data.chunk->stride;
        frame.width = width;
        frame.height = height;
        frame.order = order;
        auto* turn = static_cast<const spa_meta_videotransform*>(spa_buffer_find_meta_data(
            spa, SPA_META_VideoTransform, sizeof(spa_meta_videotransform)));
        // A missing transform metadata counts as transform 0.
        frame.transform = turn ? int(turn->transform) : 0;
        return DescribeFrame(frame, image);
    }

    // Teardown runs in reverse order of creation. Each step is guarded because Open may have
    // stopped partway, and the loop entered in Open is left before it is destroyed.
    ~Parts() {
        if (stream) pw_stream_destroy(stream);  // also gives back a held buffer
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        }
        if (core) pw_core_disconnect(core);
        if (context) pw_context_destroy(context);
        if (loop) {
            pw_loop_leave(loop);
            pw_loop_destroy(loop);
        }
    }
};

namespace {

// Only errors on the core object itself end the stream; errors reported for other ids are ignored.
void OnCoreError(void* data, uint32_t id, int, int, const char* message) {
    auto* parts = static_cast<PipeWireScreenStream::Parts*>(data);
    if (id == PW_ID_CORE) parts->End(std::string("PipeWire: ") + (message ? message : "error"));
}

// The previous state goes unused. Error and unconnected end the stream, and streaming counts only
// while still Connecting, so a late streaming state cannot revive an ended stream.
void OnStreamState(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto* parts = static_cast<PipeWireScreenStream::Parts*>(data);
    if (state == PW_STREAM_STATE_ERROR)
        parts->End(std::string("the screen cast failed: ") + (error ? error : "?"));
    else if (state == PW_STREAM_STATE_UNCONNECTED)
        parts->End("the screen cast ended");
    else if (state == PW_STREAM_STATE_STREAMING &&
             parts->state == PipeWireScreenStream::State::Connecting)
        parts->state = PipeWireScreenStream::State::Streaming;
}

// PipeWire passes a null param when it clears the format; only a non-null Format is handled.
void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
    auto* parts = static_cast<PipeWireScreenStream::Parts*>(data);
    if (id == SPA_PARAM_Format && param) parts->OnFormat(param);
}

void OnGlobalRemoved(void* data, uint32_t id) {
    // A stream whose producer went away (the portal's backend ended, the session was stopped)
    // only pauses; the producer's node leaving the graph is what says the cast is over.
    auto* parts = static_cast<PipeWireScreenStream::Parts*>(data);
    if (id == parts->node) parts->End("the screen cast ended (its source went away)");
}

// PipeWire calls this when buffers are ready; here that happens only inside Newest's
// pw_loop_iterate.
void OnProcess(void* data) {
    static_cast<PipeWireScreenStream::Parts*>(data)->TakeNewest();
}

// Each table is built once, with only the handlers used here set and the rest null; the version
// field tells PipeWire which layout the struct has.
const pw_core_events kCoreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = &OnCoreError;
    return events;
}();

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global_remove = &OnGlobalRemoved;
    return events;
}();

const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &OnStreamState;
    events.param_changed = &OnParamChanged;
    events.process = &OnProcess;
    return events;
}();

}  // namespace

// The constructor only allocates Parts; nothing connects until Open.
PipeWireScreenStream::PipeWireScreenStream() : parts_(std::make_unique<Parts>()) {}

PipeWireScreenStream::~PipeWireScreenStream() = default;

// On every failure this records a reason with End and returns false. Objects already made stay in
// Parts and are freed by its destructor.
bool PipeWireScreenStream::Open(int remoteFd, uint32_t node) {
    InitialisePipeWireOnce();
    Parts& p = *parts_;
    p.loop = pw_loop_new(nullptr);
    if (!p.loop) {
        // No PipeWire object exists yet to take the descriptor, so it is closed here.
        close(remoteFd);
        p.End("PipeWire: no loop");
        return false;
    }
    // The loop is entered on this thread and left in ~Parts. It never runs on a thread of its own
    // and only turns inside Newest.
    pw_loop_enter(p.loop);
    p.context = pw_context_new(p.loop, nullptr, 0);
    // The core takes the descriptor over, also when it fails.
    p.core = p.context ? pw_context_connect_fd(p.context, remoteFd, nullptr, 0) : nullptr;
    // When the context could not be made, pw_context_connect_fd was never called, so the
    // descriptor is still ours to close.
    if (!p.context) close(remoteFd);
    if (!p.core) {
        p.End("PipeWire refused the portal's remote");
        return false;
    }
    // The listener hooks are fields of Parts, so they live as long as the objects they are
    // attached to.
    pw_core_add_listener(p.core, &p.coreListener, &kCoreEvents, &p);
    p.node = node;
    p.registry = pw_core_get_registry(p.core, PW_VERSION_REGISTRY, 0);
    // Without a registry, the source's removal goes unnoticed, and the stream can end only through
    // its state or a core error.
    if (p.registry) pw_registry_add_listener(p.registry, &p.registryListener, &kRegistryEvents, &p);
    p.stream = pw_stream_new(p.core, "Tessarin screen colours",
                             pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                               "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!p.stream) {
        p.End("PipeWire: no stream");
        return false;
    }
    pw_stream_add_listener(p.stream, &p.streamListener, &kStreamEvents, &p);
    uint8_t storage[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod* params[] = {BuildEnumFormat(b)};
    // AUTOCONNECT links the stream to `node`. MAP_BUFFERS has PipeWire map the memory so data.data
    // is set, which HoldsPicture requires.
    const int result = pw_stream_connect(
        p.stream, PW_DIRECTION_INPUT, node,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    if (result < 0) {
        p.End("PipeWire would not connect to the screen cast");
        return false;
    }
    return true;
}

bool PipeWireScreenStream::Newest(ScreenImage& image) {
    Parts& p = *parts_;
    // This returns false when Open was never called or could not make a loop.
    if (!p.loop) return false;
    // Runs whatever arrived: format changes, state changes, new pictures (a bounded number of
    // rounds, so a flood of events cannot hold the sampler here).
    for (int round = 0; round < 16 && pw_loop_iterate(p.loop, 0) > 0; ++round) {
    }
    // An ended stream reports no picture even while a buffer is still held.
    if (p.state == State::Ended) return false;
    // A held picture is described even while the state is still Connecting.
    return p.Describe(image);
}

PipeWireScreenStream::State PipeWireScreenStream::CurrentState() const {
    return parts_->state;
}

std::string PipeWireScreenStream::Reason() const {
    return parts_->reason;
}

int PipeWireScreenStream::Pictures() const {
    return parts_->pictures;
}

}  // namespace Tessarin
