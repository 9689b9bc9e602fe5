// Keyboards.cpp — keyboard pictures: a dark body with one key cap per key rectangle.
#include "Keyboards.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Canvas.h"

namespace skinpaint {
namespace {

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (auto [from, to] : entities) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::strlen(from), to);
    }
    return s;
}

struct KeyRect {
    double left, top, right, bottom;
    std::string name;
};

/// "x#y#width#height" → rectangle; false when malformed.
bool ParseRect(const std::string& text, KeyRect& r) {
    double v[4];
    std::istringstream in(text);
    std::string part;
    for (int i = 0; i < 4; ++i) {
        if (!std::getline(in, part, '#') || part.empty()) return false;
        char* end = nullptr;
        v[i] = std::strtod(part.c_str(), &end);
        if (!end || *end) return false;
    }
    r.left = v[0];
    r.top = v[1];
    r.right = v[0] + v[2];
    r.bottom = v[1] + v[3];
    return r.right > r.left && r.bottom > r.top;
}

}  // namespace

std::vector<std::map<std::string, std::string>> ReadElements(const std::string& xml,
                                                             const std::string& tag) {
    std::vector<std::map<std::string, std::string>> elements;
    const std::string open = "<" + tag;
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        size_t after = at + open.size();
        if (after >= xml.size() || !(std::isspace(static_cast<unsigned char>(xml[after])) ||
                                     xml[after] == '>' || xml[after] == '/'))
            continue;
        size_t end = xml.find('>', after);
        if (end == std::string::npos) break;
        std::map<std::string, std::string> attributes;
        size_t i = after;
        while (i < end) {
            while (i < end && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
            size_t eq = xml.find('=', i);
            if (eq == std::string::npos || eq >= end) break;
            std::string name = xml.substr(i, eq - i);
            name.erase(name.find_last_not_of(" \t\r\n") + 1);
            size_t quote = eq + 1;
            while (quote < end && std::isspace(static_cast<unsigned char>(xml[quote]))) ++quote;
            if (quote >= end || (xml[quote] != '"' && xml[quote] != '\'')) break;
            size_t close = xml.find(xml[quote], quote + 1);
            if (close == std::string::npos || close > end) break;
            attributes[name] = Unescape(xml.substr(quote + 1, close - quote - 1));
            i = close + 1;
        }
        elements.push_back(std::move(attributes));
    }
    return elements;
}

int PaintKeyboards(const std::string& layoutFolder, const std::string& outputFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(layoutFolder, error)) return 0;
    int drawn = 0;
    for (const auto& entry : fs::directory_iterator(layoutFolder, error)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string xml = buffer.str();
        auto boards = ReadElements(xml, "Keyboard");
        if (boards.empty()) continue;
        auto& board = boards.front();
        std::string image = board["image"];
        int width = std::atoi(board["width"].c_str()), height = std::atoi(board["height"].c_str());
        if (image.empty() || image.find("..") != std::string::npos || width <= 0 || height <= 0 ||
            width > 4096 || height > 4096) {
            std::fprintf(stderr, "skinpaint: %s: no usable keyboard picture entry\n",
                         entry.path().c_str());
            continue;
        }
        std::vector<KeyRect> keys;
        for (auto& key : ReadElements(xml, "key")) {
            KeyRect r;
            if (!ParseRect(key["rect"], r)) continue;
            r.name = key["name"];
            keys.push_back(r);
        }
        bool ok = WritePng(outputFolder + "/" + image, width, height, [&](cairo_t* cr) {
            using namespace theme;
            // The body: a brushed dark shell with a lit rim.
            FillVertical(cr, 1, 1, width - 2, height - 2, 14, Hex(0x1C2535), Hex(0x0E131C));
            StrokeRound(cr, 1, 1, width - 2, height - 2, 14, Hex(0x2E3D55), 1.5);
            FillRound(cr, 5, 5, width - 10, height - 10, 10, Hex(0x0A0E15));
            for (const KeyRect& k : keys) {
                double w = k.right - k.left, h = k.bottom - k.top;
                FillRound(cr, k.left, k.top + 1.5, w, h, 5, Hex(0x05070B));  // shadow
                FillVertical(cr, k.left, k.top, w, h, 5, Hex(0x2B3648), Hex(0x1B2230));
                FillVertical(cr, k.left + 3, k.top + 2, w - 6, h - 8, 4, Hex(0x2F3B4F),
                             Hex(0x242E3F));
                StrokeRound(cr, k.left, k.top, w, h, 5, Hex(0x3A4A62, 0.8), 1.0);
                if (!k.name.empty()) {
                    double px = std::clamp(std::min(w, h) * 0.26, 7.0, 12.0);
                    if (k.name.size() > 6) px *= 0.85;
                    Text(cr, k.name, k.left + 3, k.top + 2, w - 6, h - 8, px, Hex(0xC9D4E2), 600);
                }
            }
        });
        drawn += ok ? 1 : 0;
    }
    return drawn;
}

}  // namespace skinpaint
