// BusValue.cpp — building and reading values; no GLib here.
#include "platform/BusValue.h"

// All fields are stored whatever the signature. The kind-specific accessors read only their own
// field, and the factories leave the others zero or empty.
BusValue BusValue::Make(std::string signature, int64_t integer, double real, std::string text,
                        std::vector<BusValue> items) {
    BusValue value;
    value.signature_ = std::move(signature);
    value.integer_ = integer;
    value.real_ = real;
    value.text_ = std::move(text);
    value.items_ = std::move(items);
    return value;
}

BusValue BusValue::Int(int32_t value) {
    return Make("i", value, 0, {}, {});
}

// The unsigned value widens into int64_t without loss, so values up to 4294967295 read back
// unchanged through Integer().
BusValue BusValue::UInt(uint32_t value) {
    return Make("u", value, 0, {}, {});
}

// Stored as 0 or 1 in the integer field; Truth() reads any non-zero number as true.
BusValue BusValue::Bool(bool value) {
    return Make("b", value ? 1 : 0, 0, {}, {});
}

BusValue BusValue::Double(double value) {
    return Make("d", 0, value, {}, {});
}

BusValue BusValue::String(std::string value) {
    return Make("s", 0, 0, std::move(value), {});
}

BusValue BusValue::Array(std::string element, std::vector<BusValue> items) {
    return Make("a" + element, 0, 0, {}, std::move(items));
}

// The signature is assembled from the fields: Int and String give "(is)", and no fields give "()".
BusValue BusValue::Struct(std::vector<BusValue> fields) {
    std::string signature = "(";
    for (const BusValue& field : fields) signature += field.Signature();
    signature += ")";
    return Make(std::move(signature), 0, 0, {}, std::move(fields));
}

// With a String key and a Variant value the signature is "{sv}".
BusValue BusValue::Entry(BusValue key, BusValue value) {
    std::string signature = "{" + key.Signature() + value.Signature() + "}";
    return Make(std::move(signature), 0, 0, {}, {std::move(key), std::move(value)});
}

BusValue BusValue::Variant(BusValue inner) {
    return Make("v", 0, 0, {}, {std::move(inner)});
}

// Dict({{"a", Int(1)}}) makes an "a{sv}" array holding one entry of String("a") and
// Variant(Int(1)).
BusValue BusValue::Dict(std::vector<std::pair<std::string, BusValue>> entries) {
    std::vector<BusValue> items;
    items.reserve(entries.size());
    for (auto& [name, value] : entries)
        items.push_back(Entry(String(name), Variant(std::move(value))));
    return Array("{sv}", std::move(items));
}

BusValue BusValue::Strings(const std::vector<std::string>& texts) {
    std::vector<BusValue> items;
    items.reserve(texts.size());
    for (const std::string& text : texts) items.push_back(String(text));
    return Array("s", std::move(items));
}

// A linear scan where the first entry with a matching key text wins. The returned pointer points
// into items_ and lives as long as this value.
const BusValue* BusValue::Find(const std::string& key) const {
    for (const BusValue& entry : items_) {
        if (entry.items_.size() != 2 || entry.items_[0].text_ != key) continue;
        const BusValue& value = entry.items_[1];
        // A variant without an inner value is returned as the variant itself.
        return value.Kind() == 'v' && !value.items_.empty() ? &value.items_[0] : &value;
    }
    return nullptr;
}
