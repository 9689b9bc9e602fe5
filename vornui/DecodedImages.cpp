// DecodedImages.cpp — shared decoded pictures with a bounded keep of unheld ones.
#include "vornui/DecodedImages.h"

#include <sys/stat.h>

#include <condition_variable>
#include <list>
#include <mutex>
#include <set>

namespace VornUI {
namespace {

struct Kept {
    std::string path;
    struct stat identity {};
    cairo_surface_t* surface = nullptr;  // the store's own reference
};

struct Store {
    std::mutex lock;                  // guards pictures and decoding
    std::list<Kept> pictures;         // most recently asked for first
    std::set<std::string> decoding;   // paths a thread is decoding now
    std::condition_variable decoded;  // a decode ended
};

Store& TheStore() {
    static Store* store = new Store;  // outlives every holder, also at exit
    return *store;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::size_t Bytes(cairo_surface_t* surface) {
    return std::size_t(cairo_image_surface_get_stride(surface)) *
           std::size_t(cairo_image_surface_get_height(surface));
}

bool Unheld(const Kept& kept) {
    return cairo_surface_get_reference_count(kept.surface) == 1;
}

/// Drops the least recently asked-for unheld pictures beyond the budget. Store locked.
void Trim(Store& store) {
    std::size_t unheld = 0;
    for (auto it = store.pictures.begin(); it != store.pictures.end();) {
        if (Unheld(*it)) {
            unheld += Bytes(it->surface);
            if (unheld > DecodedImages::Budget()) {
                cairo_surface_destroy(it->surface);
                it = store.pictures.erase(it);
                continue;
            }
        }
        ++it;
    }
}

}  // namespace

cairo_surface_t* DecodedImages::Get(const std::string& path, const Decoder& decode) {
    struct stat identity {};
    const bool exists = ::stat(path.c_str(), &identity) == 0;
    Store& store = TheStore();
    {
        std::unique_lock<std::mutex> lock(store.lock);
        // A file another thread is decoding (the start's warm-up decodes the window's frame
        // while the UI thread builds it) is waited for rather than decoded a second time.
        store.decoded.wait(lock, [&] { return store.decoding.count(path) == 0; });
        for (auto it = store.pictures.begin(); it != store.pictures.end(); ++it) {
            if (it->path != path) continue;
            if (exists && SameFile(it->identity, identity)) {
                store.pictures.splice(store.pictures.begin(), store.pictures, it);
                return cairo_surface_reference(it->surface);
            }
            cairo_surface_destroy(it->surface);  // changed or gone: its holders keep theirs
            store.pictures.erase(it);
            break;
        }
        Trim(store);
        if (!exists) return nullptr;
        store.decoding.insert(path);
    }
    cairo_surface_t* surface = decode(path);  // outside the lock: other files go on meanwhile
    std::lock_guard<std::mutex> lock(store.lock);
    store.decoding.erase(path);
    store.decoded.notify_all();
    if (!surface) return nullptr;
    store.pictures.push_front({path, identity, cairo_surface_reference(surface)});
    return surface;
}

void DecodedImages::Release(cairo_surface_t* picture) {
    if (!picture) return;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.lock);
    cairo_surface_destroy(picture);
    Trim(store);
}

std::size_t DecodedImages::UnheldBytes() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.lock);
    Trim(store);
    std::size_t bytes = 0;
    for (const Kept& kept : store.pictures)
        if (Unheld(kept)) bytes += Bytes(kept.surface);
    return bytes;
}

std::size_t DecodedImages::Count() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.lock);
    return store.pictures.size();
}

void DecodedImages::Clear() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.lock);
    for (Kept& kept : store.pictures) cairo_surface_destroy(kept.surface);
    store.pictures.clear();
}

}  // namespace VornUI
