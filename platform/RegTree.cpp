/*
 * Holds one registry hive in memory as parallel vectors: keys_[i] is a section, and valueIndex_[i]
 * maps its value names to places in keys_[i].values. Key paths are normalized, then ASCII-folded,
 * before being looked up in sectionIndex_ (for sections) or levels_ (for implied parents).
 * createKey adds a section for every prefix through addSection. setValue accepts any existing key,
 * gives an implied one a section first, then stores through setValueAt. deleteValue renumbers the
 * shifted values so both vectors and maps stay in step.
 */
#include "platform/RegTree.h"

#include <algorithm>

namespace kes::platform {

namespace {

// Only 'A' to 'Z' change, so bytes of UTF-8 sequences (0x80 and up) compare exactly.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The form of a normalized key path under which it is indexed: ASCII
// letters in lower case, as key paths compare.
std::string FoldKeyPath(std::string_view path) {
    std::string folded(path);
    for (char& c : folded)
        c = FoldAscii(c);
    return folded;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int Utf8Length(unsigned char lead) {
    // Lead bytes 0x80 to 0xC1 (continuation bytes or overlong two-byte leads) and 0xF5 and up give
    // 0.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Expects `len` from Utf8Length. A sequence cut off by the end of `s` is invalid.
bool ValidUtf8Sequence(std::string_view s, size_t i, int len) {
    if (i + len > s.size()) return false;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    for (int k = 1; k < len; ++k)
        if ((byte(k) & 0xC0) != 0x80) return false;
    // Reject overlong forms, surrogates and code points above U+10FFFF.
    if (len == 3 && byte(0) == 0xE0 && byte(1) < 0xA0) return false;
    // A lead of 0xED with a second byte of 0xA0 or more would encode a surrogate (U+D800 to
    // U+DFFF).
    if (len == 3 && byte(0) == 0xED && byte(1) >= 0xA0) return false;
    if (len == 4 && byte(0) == 0xF0 && byte(1) < 0x90) return false;
    if (len == 4 && byte(0) == 0xF4 && byte(1) >= 0x90) return false;
    return true;
}

} // namespace

// For example "\A\\B\" splits into "", "A", "", "B" and ""; empty pieces are skipped, giving
// "A\B". Letting start reach path.size() reads the last piece, and "" yields "" (the root).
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
    // The explicit length 3 keeps the NUL in the set of rejected characters.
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
    const std::string folded = FoldKeyPath(NormalizeKeyPath(path));
    // The empty folded path is the root, which always exists even without a section.
    return folded.empty() || sectionIndex_.contains(folded) || levels_.contains(folded);
}

std::size_t RegTree::keyIndex(std::string_view path) const {
    auto it = sectionIndex_.find(FoldKeyPath(NormalizeKeyPath(path)));
    return it == sectionIndex_.end() ? npos : it->second;
}

const RegKey* RegTree::findKey(std::string_view path) const {
    const std::size_t index = keyIndex(path);
    return index == npos ? nullptr : &keys_[index];
}

const RegValue* RegTree::findValue(std::string_view path, std::string_view name) const {
    const std::size_t index = keyIndex(path);
    if (index == npos) return nullptr;
    auto it = valueIndex_[index].find(name);
    return it == valueIndex_[index].end() ? nullptr : &keys_[index].values[it->second];
}

RegEdit RegTree::addSection(std::string_view path) {
    std::string norm = NormalizeKeyPath(path);
    if (!IsStorableName(norm)) return RegEdit::Refused;
    std::string folded = FoldKeyPath(norm);
    if (sectionIndex_.contains(folded)) return RegEdit::Unchanged;
    // Every level above the key exists from now on. Once a level is known,
    // so are all above it.
    for (size_t slash = folded.rfind('\\'); slash != std::string::npos && slash > 0;
         slash = folded.rfind('\\', slash - 1)) {
        // For "a\b\c" this inserts "a\b", then "a". The insert returns false once a level is
        // already known, and every level above it is then known too. The slash > 0 test keeps
        // slash - 1 from wrapping around.
        if (!levels_.insert(folded.substr(0, slash)).second) break;
    }
    // The index is recorded before push_back, so it equals the new key's place.
    sectionIndex_.emplace(std::move(folded), keys_.size());
    keys_.push_back(RegKey{std::move(norm), {}});
    valueIndex_.emplace_back();
    return RegEdit::Changed;
}

RegEdit RegTree::createKey(std::string_view path) {
    std::string norm = NormalizeKeyPath(path);
    if (!IsStorableName(norm)) return RegEdit::Refused;
    RegEdit result = RegEdit::Unchanged;
    // Every level gets its own section, the way an export lists them.
    size_t end = 0;
    // For "A\B\C", end becomes 1, 3 and then npos, adding "A", "A\B" and "A\B\C". An empty path
    // adds no section and returns Unchanged.
    while (end != std::string::npos && !norm.empty()) {
        end = norm.find('\\', end + 1);
        if (addSection(std::string_view(norm).substr(0, end)) == RegEdit::Changed)
            result = RegEdit::Changed;
    }
    return result;
}

RegEdit RegTree::setValue(std::string_view path, RegValue value) {
    if (!hasKey(path) || !IsStorableName(value.name)) return RegEdit::Refused;
    // After this, keyIndex(path) finds a section, because hasKey has just confirmed the key
    // exists.
    addSection(path); // an implied parent or the root has no section of its own yet
    return setValueAt(keyIndex(path), std::move(value));
}

RegEdit RegTree::setValueAt(std::size_t index, RegValue value) {
    if (index >= keys_.size() || !IsStorableName(value.name)) return RegEdit::Refused;
    std::vector<RegValue>& values = keys_[index].values;
    TextMap<std::size_t>& names = valueIndex_[index];
    // The new name is mapped to values.size(), which is the place push_back gives it. An existing
    // name keeps its place.
    auto [it, added] = names.try_emplace(value.name, values.size());
    if (added) {
        values.push_back(std::move(value));
        return RegEdit::Changed;
    }
    RegValue& v = values[it->second];
    // An identical value reports Unchanged, so the caller can skip writing the file.
    if (v == value) return RegEdit::Unchanged;
    v = std::move(value);
    return RegEdit::Changed;
}

RegEdit RegTree::deleteValue(std::string_view path, std::string_view name) {
    const std::size_t index = keyIndex(path);
    if (index == npos) return RegEdit::Unchanged;
    std::vector<RegValue>& values = keys_[index].values;
    TextMap<std::size_t>& names = valueIndex_[index];
    auto it = names.find(name);
    if (it == names.end()) return RegEdit::Unchanged;
    const std::size_t at = it->second;
    names.erase(it);
    // Erasing shifts every later value down by one. The loop below renumbers their map entries to
    // match.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < values.size(); ++i)
        names[values[i].name] = i;
    return RegEdit::Changed;
}

} // namespace kes::platform
