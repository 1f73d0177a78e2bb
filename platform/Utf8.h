#pragma once
// UTF-8 as file names hold it: a name is raw bytes, usually (not always)
// valid UTF-8. These helpers read it strictly (no overlong forms, no
// surrogates, nothing above U+10FFFF), whatever the process locale is.
#include <cstddef>
#include <string>
#include <string_view>

namespace kes::platform {

// The length (1 to 4) of the valid UTF-8 sequence at the start of `bytes`,
// with its code point in `codePoint`; 0 when the bytes there are not valid
// UTF-8 (or `bytes` is empty).
inline std::size_t Utf8SequenceAt(std::string_view bytes, char32_t& codePoint) {
    if (bytes.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;  // overlong
        if (b0 == 0xED) high = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;  // overlong
        if (b0 == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
    char32_t cp = b0 & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    codePoint = cp;
    return length;
}

// True when every byte belongs to a valid UTF-8 sequence.
inline bool IsValidUtf8(std::string_view bytes) {
    char32_t cp;
    while (!bytes.empty()) {
        if (static_cast<unsigned char>(bytes[0]) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        const std::size_t n = Utf8SequenceAt(bytes, cp);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// UTF-16 code units of raw bytes read as UTF-8; a byte that starts no valid
// sequence becomes U+FFFD. This is how the shortcut writer stores a path as
// Unicode, and how the reader tells whether a stored byte path is the one
// its Unicode twin was made from.
inline std::u16string Utf16OfBytes(std::string_view bytes) {
    std::u16string units;
    while (!bytes.empty()) {
        char32_t cp;
        std::size_t n = Utf8SequenceAt(bytes, cp);
        if (n == 0) {
            cp = 0xFFFD;
            n = 1;
        }
        bytes.remove_prefix(n);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    return units;
}

} // namespace kes::platform
