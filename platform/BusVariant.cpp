// BusVariant.cpp — the recursive conversion both ways.
#include "platform/BusVariant.h"

// Recurses on the value's kind. Child GVariants are floating and are absorbed by their container,
// so only the outermost result is left for the caller.
GVariant* ToVariant(const BusValue& value) {
    switch (value.Kind()) {
        case 'i':
            // The integer casts keep the low bits of Integer() for each wire width, so values made
            // by the matching factory or by FromVariant round-trip.
            return g_variant_new_int32(gint32(value.Integer()));
        case 'u':
            return g_variant_new_uint32(guint32(value.Integer()));
        case 'x':
            return g_variant_new_int64(gint64(value.Integer()));
        case 't':
            return g_variant_new_uint64(guint64(value.Integer()));
        case 'y':
            return g_variant_new_byte(guchar(value.Integer()));
        case 'b':
            return g_variant_new_boolean(value.Truth());
        case 'd':
            return g_variant_new_double(value.Real());
        case 's':
            // GLib refuses text that is not UTF-8; an invalid byte must not end the program.
            if (!g_utf8_validate(value.Text().data(), gssize(value.Text().size()), nullptr)) {
                // g_utf8_make_valid returns a new buffer with the bad bytes replaced.
                // g_variant_new_string copies it, so it is freed right after.
                gchar* mended = g_utf8_make_valid(value.Text().data(), gssize(value.Text().size()));
                GVariant* text = g_variant_new_string(mended);
                g_free(mended);
                return text;
            }
            // Built from c_str(), so the text ends at the first NUL byte it contains.
            return g_variant_new_string(value.Text().c_str());
        case 'o':
            return g_variant_new_object_path(value.Text().c_str());
        case 'v':
            return g_variant_new_variant(
                ToVariant(value.Items().empty() ? BusValue::String("") : value.Items()[0]));
        case 'a': {
            // The element signature is the array's own signature without the leading "a": "a{sv}"
            // gives "{sv}".
            const std::string element = value.Signature().substr(1);
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE(value.Signature().c_str()));
            for (const BusValue& item : value.Items()) {
                // Items whose signature differs from the element type are left out, so the builder
                // only gets children of its type: Array("s", {String("x"), Int(1)}) sends ["x"].
                if (item.Signature() == element)
                    g_variant_builder_add_value(&builder, ToVariant(item));
            }
            // The builder was typed with the full array signature, so an empty item list still
            // yields a correctly typed empty array.
            return g_variant_builder_end(&builder);
        }
        case '(':
        case '{': {
            std::vector<GVariant*> children;
            for (const BusValue& item : value.Items()) children.push_back(ToVariant(item));
            // A dictionary entry needs exactly two children; any other "{" value is built as a
            // tuple of its items instead.
            if (value.Kind() == '{' && children.size() == 2)
                return g_variant_new_dict_entry(children[0], children[1]);
            return g_variant_new_tuple(children.data(), children.size());
        }
        // Any kind not listed above, including an empty signature, is sent as a string of the
        // value's text.
        default:
            return g_variant_new_string(value.Text().c_str());
    }
}

// For example, {Int(1), String("a")} becomes a floating "(is)" tuple, and an empty vector becomes
// "()".
GVariant* ToTuple(const std::vector<BusValue>& values) {
    std::vector<GVariant*> children;
    for (const BusValue& value : values) children.push_back(ToVariant(value));
    return g_variant_new_tuple(children.data(), children.size());
}

// The full type string becomes the BusValue's signature, so kinds without a named factory ('x',
// 't', 'y', 'n', 'q') keep their type through Make.
BusValue FromVariant(GVariant* variant) {
    const std::string signature = g_variant_get_type_string(variant);
    switch (signature[0]) {
        case 'i':
            return BusValue::Int(g_variant_get_int32(variant));
        case 'u':
            return BusValue::UInt(g_variant_get_uint32(variant));
        case 'x':
            return BusValue::Make(signature, g_variant_get_int64(variant), 0, {}, {});
        case 't':
            // A uint64 above INT64_MAX is stored as a negative int64; ToVariant's guint64 cast
            // restores the same bits.
            return BusValue::Make(signature, int64_t(g_variant_get_uint64(variant)), 0, {}, {});
        case 'y':
            return BusValue::Make(signature, g_variant_get_byte(variant), 0, {}, {});
        case 'n':
            return BusValue::Make(signature, g_variant_get_int16(variant), 0, {}, {});
        case 'q':
            return BusValue::Make(signature, g_variant_get_uint16(variant), 0, {}, {});
        case 'b':
            return BusValue::Bool(g_variant_get_boolean(variant));
        case 'd':
            return BusValue::Double(g_variant_get_double(variant));
        case 's':
        case 'o':
        case 'g':
            return BusValue::Make(signature, 0, 0, g_variant_get_string(variant, nullptr), {});
        case 'v': {
            // g_variant_get_variant returns a new reference, released once the inner value has
            // been converted.
            GVariant* inner = g_variant_get_variant(variant);
            BusValue value = BusValue::Variant(FromVariant(inner));
            g_variant_unref(inner);
            return value;
        }
        // Arrays, tuples and dictionary entries all come back as their children in order, with the
        // container's full signature such as "a{sv}".
        case 'a':
        case '(':
        case '{': {
            std::vector<BusValue> items;
            const gsize count = g_variant_n_children(variant);
            items.reserve(count);
            for (gsize i = 0; i < count; ++i) {
                // Each child is a new reference and is released right after conversion.
                GVariant* child = g_variant_get_child_value(variant, i);
                items.push_back(FromVariant(child));
                g_variant_unref(child);
            }
            return BusValue::Make(signature, 0, 0, {}, std::move(items));
        }
        default: {
            // The remaining types are stored as their printed text with signature "s", so their
            // wire type is not kept.
            gchar* text = g_variant_print(variant, FALSE);
            BusValue value = BusValue::Make("s", 0, 0, text, {});
            g_free(text);
            return value;
        }
    }
}

std::vector<BusValue> FromTuple(GVariant* tuple) {
    // A null or non-tuple body gives no arguments rather than a single value.
    if (!tuple || !g_variant_is_of_type(tuple, G_VARIANT_TYPE_TUPLE)) return {};
    return FromVariant(tuple).Items();
}
