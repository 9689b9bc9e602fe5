// DecodedImages.h — the process's decoded picture files, shared: a file is decoded once while
// any control, window or page holds its picture, however many name it (the keyboard picture of
// three pages, the skin images of every dialog), and a few pictures nobody holds any more are
// kept, within a byte budget, for the next window that opens with them. Any thread.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>

namespace VornUI {

class DecodedImages {
public:
    /// Decodes a file into a new surface, or returns null.
    using Decoder = std::function<cairo_surface_t*(const std::string& path)>;

    /// The picture of `path`, a new reference the caller destroys (cairo_surface_destroy), or
    /// null when `decode` cannot read it. A file changed on disk since (size, time, inode) is
    /// decoded again. Shared pictures are never drawn on: every holder only reads them.
    static cairo_surface_t* Get(const std::string& path, const Decoder& decode);
    /// Ends a holder's reference to a picture from Get (any surface may be given): a picture
    /// nobody holds any more beyond the budget is dropped at once, not at the next Get.
    static void Release(cairo_surface_t* picture);

    /// Bytes of pictures kept that nobody holds; at most Budget().
    static std::size_t UnheldBytes();
    /// Small enough that a large picture (a keyboard, a window background) is not kept once
    /// nobody holds it; the skin images of dialogs are kept.
    static constexpr std::size_t Budget() { return 1u << 20; }
    /// How many pictures are kept (held or not). For tests.
    static std::size_t Count();
    /// Forgets every picture (their holders keep theirs). For tests.
    static void Clear();
};

}  // namespace VornUI
