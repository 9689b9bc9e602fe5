// X11ScreenGrabber.cpp — one XCB connection, one shared-memory segment the size of the root
// window, one GetImage request per grab. Configure events of the root tell when the segment must
// grow or shrink.
#include "platform/X11ScreenGrabber.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Tessarin {
namespace {

/// The position of an 8-bit channel mask, or -1 when the mask is not 8 contiguous bits.
int ShiftOf(uint32_t mask) {
    for (int shift = 0; shift <= 24; shift += 8)
        if (mask == 0xFFu << shift) return shift;
    return -1;
}

}  // namespace

struct X11ScreenGrabber::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    int width = 0;
    int height = 0;
    int redShift = 16, greenShift = 8, blueShift = 0;
    bool sizeKnown = false;
    // Shared memory, when the server offers it.
    bool shmAvailable = false;
    xcb_shm_seg_t segment = 0;
    int shmId = -1;
    uint32_t* shared = nullptr;
    size_t sharedBytes = 0;
    // The plain request's copy, otherwise.
    std::vector<uint32_t> copy;

    ~Connection() {
        ReleaseShared();
        if (xcb) xcb_disconnect(xcb);
    }

    bool Open() {
        int screenNumber = 0;
        xcb = xcb_connect(nullptr, &screenNumber);
        if (!xcb || xcb_connection_has_error(xcb)) {
            std::fprintf(stderr, "screen lighting: no X display to read (DISPLAY=%s)\n",
                         std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
            return false;
        }
        const xcb_setup_t* setup = xcb_get_setup(xcb);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
        if (!screens.rem) return false;
        const xcb_screen_t* screen = screens.data;
        root = screen->root;
        if (!ReadPixelFormat(setup, screen)) return false;
        // Configure events of the root tell when the screen changes size.
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, &events);
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(xcb, &xcb_shm_id);
        shmAvailable = shm && shm->present;
        return true;
    }

    bool ReadPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen) {
        int bitsPerPixel = 0;
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
             xcb_format_next(&formats)) {
            if (formats.data->depth == screen->root_depth)
                bitsPerPixel = formats.data->bits_per_pixel;
        }
        const xcb_visualtype_t* visual = nullptr;
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == screen->root_visual) visual = visuals.data;
            }
        }
        const bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
        const bool serverLittle = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        if (visual) {
            redShift = ShiftOf(visual->red_mask);
            greenShift = ShiftOf(visual->green_mask);
            blueShift = ShiftOf(visual->blue_mask);
        }
        if (bitsPerPixel != 32 || !visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
            redShift < 0 || greenShift < 0 || blueShift < 0 || littleEndian != serverLittle) {
            std::fprintf(stderr,
                         "screen lighting: the display's pixels (depth %d, %d bits) are not "
                         "32-bit true colour; the screen cannot be read\n",
                         screen->root_depth, bitsPerPixel);
            return false;
        }
        return true;
    }

    void FollowRootSize() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
            if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
                auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configure->window == root) sizeKnown = false;
            }
            std::free(event);
        }
        if (sizeKnown) return;
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, root), nullptr);
        if (!geometry) return;
        if (geometry->width != width || geometry->height != height) ReleaseShared();
        width = geometry->width;
        height = geometry->height;
        sizeKnown = true;
        std::free(geometry);
    }

    bool PrepareShared() {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        if (shared && sharedBytes == bytes) return true;
        ReleaseShared();
        shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        void* address = shmId < 0 ? reinterpret_cast<void*>(-1) : shmat(shmId, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            // No segment this size for us (system limits): the plain request still works.
            if (shmId >= 0) shmctl(shmId, IPC_RMID, nullptr);
            shmId = -1;
            shmAvailable = false;
            return false;
        }
        segment = xcb_generate_id(xcb);
        xcb_generic_error_t* error =
            xcb_request_check(xcb, xcb_shm_attach_checked(xcb, segment, uint32_t(shmId), 0));
        // Marked for removal now: the segment goes away with the last user, even after a crash.
        shmctl(shmId, IPC_RMID, nullptr);
        if (error) {
            // A server on another machine cannot share our memory: use the plain request.
            std::free(error);
            shmdt(address);
            shmId = -1;
            shmAvailable = false;
            return false;
        }
        shared = static_cast<uint32_t*>(address);
        sharedBytes = bytes;
        return true;
    }

    void ReleaseShared() {
        if (!shared) return;
        xcb_shm_detach(xcb, segment);
        xcb_flush(xcb);
        shmdt(shared);
        shared = nullptr;
        sharedBytes = 0;
        shmId = -1;
    }

    bool GrabShared(ScreenImage& image) {
        if (!PrepareShared()) return false;
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
            xcb,
            xcb_shm_get_image(xcb, root, 0, 0, uint16_t(width), uint16_t(height), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            &error);
        std::free(reply);
        if (error) {
            // The screen changed size between our look and the request: look again next time.
            std::free(error);
            sizeKnown = false;
            return false;
        }
        Fill(image, shared);
        return true;
    }

    bool GrabCopy(ScreenImage& image) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(xcb,
                                xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0,
                                              uint16_t(width), uint16_t(height), ~0u),
                                &error);
        if (error || !reply) {
            std::free(error);
            std::free(reply);
            sizeKnown = false;
            return false;
        }
        const size_t pixels = size_t(width) * size_t(height);
        copy.resize(pixels);
        const size_t bytes = std::min(size_t(xcb_get_image_data_length(reply)), pixels * 4);
        std::memcpy(copy.data(), xcb_get_image_data(reply), bytes);
        std::free(reply);
        Fill(image, copy.data());
        return true;
    }

    void Fill(ScreenImage& image, const uint32_t* pixels) const {
        image.pixels = pixels;
        image.width = width;
        image.height = height;
        image.stride = width;
        image.redShift = redShift;
        image.greenShift = greenShift;
        image.blueShift = blueShift;
    }
};

X11ScreenGrabber::X11ScreenGrabber() : connection_(std::make_unique<Connection>()) {
    if (!connection_->Open()) connection_.reset();
}

X11ScreenGrabber::~X11ScreenGrabber() = default;

bool X11ScreenGrabber::Connected() const {
    return connection_ != nullptr;
}

bool X11ScreenGrabber::Grab(ScreenImage& image) {
    if (!connection_) return false;
    if (xcb_connection_has_error(connection_->xcb)) return false;
    connection_->FollowRootSize();
    if (connection_->width <= 0 || connection_->height <= 0) return false;
    if (connection_->shmAvailable && connection_->GrabShared(image)) return true;
    if (connection_->shmAvailable) return false;
    return connection_->GrabCopy(image);
}

std::unique_ptr<ScreenGrabber> MakeDisplayScreenGrabber() {
    auto grabber = std::make_unique<X11ScreenGrabber>();
    if (!grabber->Connected()) return nullptr;
    return grabber;
}

}  // namespace Tessarin
