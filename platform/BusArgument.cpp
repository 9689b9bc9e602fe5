// BusArgument.cpp — the look at a GVariant; nothing is copied.
#include "platform/BusArgument.h"

#include <glib.h>

// The caller keeps its own reference, which Item relies on when it releases the child after
// wrapping it.
BusArgument::BusArgument(GVariant* variant) : variant_(g_variant_ref(variant)) {}

BusArgument::~BusArgument() {
    g_variant_unref(variant_);
}

BusArgument::BusArgument(const BusArgument& other) : variant_(g_variant_ref(other.variant_)) {}

// The new reference is taken before the old one is dropped, so assigning an object to itself never
// frees the variant.
BusArgument& BusArgument::operator=(const BusArgument& other) {
    GVariant* held = variant_;
    variant_ = g_variant_ref(other.variant_);
    g_variant_unref(held);
    return *this;
}

char BusArgument::Kind() const {
    return g_variant_get_type_string(variant_)[0];
}

size_t BusArgument::Count() const {
    // Non-containers report 0, so no index is valid for Item on them.
    return g_variant_is_container(variant_) ? g_variant_n_children(variant_) : 0;
}

BusArgument BusArgument::Item(size_t index) const {
    GVariant* child = g_variant_get_child_value(variant_, index);
    BusArgument item(child);
    g_variant_unref(child);
    return item;
}

// The view points into the variant's own storage and stays valid only while a BusArgument holds a
// reference.
std::string_view BusArgument::Text() const {
    if (!g_variant_is_of_type(variant_, G_VARIANT_TYPE_STRING) &&
        !g_variant_is_of_type(variant_, G_VARIANT_TYPE_OBJECT_PATH) &&
        !g_variant_is_of_type(variant_, G_VARIANT_TYPE_SIGNATURE))
        return {};
    gsize length = 0;
    const gchar* text = g_variant_get_string(variant_, &length);
    return {text, length};
}
