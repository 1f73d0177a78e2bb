#include "platform/RegTree.h"

#include <algorithm>

namespace kes::platform {

namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `path` is `parent` itself or a key below it.
bool IsAtOrBelow(std::string_view path, std::string_view parent) {
    if (parent.empty()) return true;
    if (path.size() < parent.size()) return false;
    if (!SameKeyPath(path.substr(0, parent.size()), parent)) return false;
    return path.size() == parent.size() || path[parent.size()] == '\\';
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool ValidUtf8Sequence(std::string_view s, size_t i, int len) {
    if (i + len > s.size()) return false;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    for (int k = 1; k < len; ++k)
        if ((byte(k) & 0xC0) != 0x80) return false;
    // Reject overlong forms, surrogates and code points above U+10FFFF.
    if (len == 3 && byte(0) == 0xE0 && byte(1) < 0xA0) return false;
    if (len == 3 && byte(0) == 0xED && byte(1) >= 0xA0) return false;
    if (len == 4 && byte(0) == 0xF0 && byte(1) < 0x90) return false;
    if (len == 4 && byte(0) == 0xF4 && byte(1) >= 0x90) return false;
    return true;
}

} // namespace

std::string NormalizeKeyPath(std::string_view path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

bool SameKeyPath(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

bool IsStorableName(std::string_view name) {
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsPlainText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t') return false;
        int len = Utf8Length(c);
        if (len == 0 || !ValidUtf8Sequence(text, i, len)) return false;
        i += len;
    }
    return true;
}

bool RegTree::hasKey(std::string_view path) const {
    std::string norm = NormalizeKeyPath(path);
    if (norm.empty()) return true;
    return std::any_of(keys_.begin(), keys_.end(),
                       [&](const RegKey& k) { return IsAtOrBelow(k.path, norm); });
}

const RegKey* RegTree::findKey(std::string_view path) const {
    return const_cast<RegTree*>(this)->section(path);
}

const RegValue* RegTree::findValue(std::string_view path, std::string_view name) const {
    const RegKey* key = findKey(path);
    if (!key) return nullptr;
    auto it = std::find_if(key->values.begin(), key->values.end(),
                           [&](const RegValue& v) { return v.name == name; });
    return it == key->values.end() ? nullptr : &*it;
}

RegKey* RegTree::section(std::string_view path) {
    std::string norm = NormalizeKeyPath(path);
    auto it = std::find_if(keys_.begin(), keys_.end(),
                           [&](const RegKey& k) { return SameKeyPath(k.path, norm); });
    return it == keys_.end() ? nullptr : &*it;
}

RegEdit RegTree::addSection(std::string_view path) {
    std::string norm = NormalizeKeyPath(path);
    if (!IsStorableName(norm)) return RegEdit::Refused;
    if (section(norm)) return RegEdit::Unchanged;
    keys_.push_back(RegKey{std::move(norm), {}});
    return RegEdit::Changed;
}

RegEdit RegTree::createKey(std::string_view path) {
    std::string norm = NormalizeKeyPath(path);
    if (!IsStorableName(norm)) return RegEdit::Refused;
    RegEdit result = RegEdit::Unchanged;
    // Every level gets its own section, the way an export lists them.
    size_t end = 0;
    while (end != std::string::npos && !norm.empty()) {
        end = norm.find('\\', end + 1);
        if (addSection(norm.substr(0, end)) == RegEdit::Changed) result = RegEdit::Changed;
    }
    return result;
}

RegEdit RegTree::setValue(std::string_view path, RegValue value) {
    if (!hasKey(path) || !IsStorableName(value.name)) return RegEdit::Refused;
    addSection(path); // an implied parent or the root has no section of its own yet
    RegKey* key = section(path);
    for (RegValue& v : key->values) {
        if (v.name == value.name) {
            if (v == value) return RegEdit::Unchanged;
            v = std::move(value);
            return RegEdit::Changed;
        }
    }
    key->values.push_back(std::move(value));
    return RegEdit::Changed;
}

RegEdit RegTree::deleteValue(std::string_view path, std::string_view name) {
    RegKey* key = section(path);
    if (!key) return RegEdit::Unchanged;
    auto it = std::find_if(key->values.begin(), key->values.end(),
                           [&](const RegValue& v) { return v.name == name; });
    if (it == key->values.end()) return RegEdit::Unchanged;
    key->values.erase(it);
    return RegEdit::Changed;
}

} // namespace kes::platform
