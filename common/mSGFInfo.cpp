#include "common/mSGFInfo.h"

#include "platform/PathSeparator.h"
#include "common/mTrimNull.h"

#include <QHash>
#include <QMimeDatabase>
#include <algorithm>
#include <mutex>
#include <vector>

namespace kes::mSGFInfo {
namespace {

constexpr QChar kSep = QLatin1Char(platform::kPathSeparator);

// Matches a name against a shell glob of the MIME database: "*" any run, "?"
// one character, "[a-z0-9]" and "[!...]" sets. A plain loop: it runs for
// the special patterns of every name.
bool GlobMatch(QStringView pat, QStringView name) {
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        bool step = false;
        if (p < pat.size()) {
            const QChar pc = pat[p];
            const QChar nc = name[n];
            if (pc == u'*') {
                starP = p++;
                starN = n;
                continue;
            }
            if (pc == u'[') {
                qsizetype q = p + 1;
                const bool negate = q < pat.size() && pat[q] == u'!';
                if (negate) ++q;
                bool in = false;
                const qsizetype first = q;
                while (q < pat.size() && (pat[q] != u']' || q == first)) {
                    if (q + 2 < pat.size() && pat[q + 1] == u'-' && pat[q + 2] != u']') {
                        in = in || (nc >= pat[q] && nc <= pat[q + 2]);
                        q += 3;
                    } else {
                        in = in || nc == pat[q];
                        ++q;
                    }
                }
                if (q < pat.size() && in != negate) {
                    p = q + 1;
                    step = true;
                }
            } else if (pc == u'?' || pc == nc) {
                ++p;
                step = true;
            }
        }
        if (step) {
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == u'*') ++p;
    return p == pat.size();
}

// The MIME database needs microseconds per name (tens of them for names that
// match no plain extension), far too slow for a million rows, so its answers
// are cached. Which type a name gets depends on more than its last extension,
// though: "x.tar.gz" is not "a.gz", "CMakeLists.txt" is not "notes.txt", "*.C"
// is not "*.c", "libz.so.1" is not "page.1". The database decides by the set
// of its glob patterns that match the name, so the cache key describes that set:
// - "*.ext" patterns: the exact tail of the name that holds as many
//   dot-separated parts as the longest such pattern ("photo.tar.gz" ->
//   ".tar.gz", "a.b.c.d" -> ".c.d" when two parts is the longest);
// - every other pattern (whole names such as "makefile", "readme*", "*~",
//   "*.[1-9]"): whether it matches the name exactly and without regard to
//   case, since the database knows per pattern whether letter case counts.
// Only the database's description is cached; the fallback text depends on the
// whole path and is made per call.
class TypeCache {
public:
    TypeCache() {
        for (const QMimeType& type : db_.allMimeTypes()) {
            for (const QString& glob : type.globPatterns()) {
                if (isSuffixPattern(glob))
                    suffixParts_ = std::max(suffixParts_, glob.count(QLatin1Char('.')));
                else
                    special_.push_back({glob, glob.toLower(), plainEnd(glob.toLower(), true),
                                        plainEnd(glob.toLower(), false)});
            }
        }
    }

    QString typeOf(const QString& path) {
        const QStringView name = QStringView(path).mid(path.lastIndexOf(kSep) + 1);
        // A trailing separator is a folder: the database's own case.
        if (name.isEmpty()) return describe(path, lookUp(path));

        QString key = specialKey(name);
        const qsizetype tail = tailStart(name);
        // No dot and no special pattern: nothing in the database can match.
        if (tail < 0 && key.isEmpty()) return TypeFromExtension(path);
        if (tail >= 0) key += name.mid(tail);

        std::lock_guard lock(mutex_);
        auto it = cache_.constFind(key);
        if (it == cache_.constEnd()) {
            if (cache_.size() >= kMaxEntries) cache_.clear();
            it = cache_.insert(key, lookUp(path));
        }
        return describe(path, *it);
    }

private:
    static constexpr qsizetype kMaxEntries = 8192;

    struct SpecialPattern {
        QString exact;  // as the database has it
        QString folded; // lower-cased, for the lower-cased name
        // The folded pattern's first and last character when they are plain
        // ones: most names fail on these without running the matcher.
        QChar first, last;
    };

    static QChar plainEnd(const QString& glob, bool atStart) {
        if (glob.isEmpty()) return {};
        const QChar c = atStart ? glob.front() : glob.back();
        return (c == u'*' || c == u'?' || c == u'[' || c == u']') ? QChar() : c;
    }

    // "*.ext" with a plain extension (dots allowed, no other wildcards).
    static bool isSuffixPattern(const QString& glob) {
        if (!glob.startsWith(QLatin1String("*."))) return false;
        return std::none_of(glob.begin() + 2, glob.end(), [](QChar c) {
            return c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\';
        });
    }

    // Empty when no special pattern matches the name even without regard to
    // case; else one letter per pattern (matches exactly, without case, both
    // or neither) and a "|" that keeps it apart from the tail.
    QString specialKey(QStringView name) const {
        const QString lower = name.toString().toLower();
        QString key;
        for (size_t i = 0; i < special_.size(); ++i) {
            const SpecialPattern& sp = special_[i];
            if (!sp.first.isNull() && sp.first != lower.front()) continue;
            if (!sp.last.isNull() && sp.last != lower.back()) continue;
            if (!GlobMatch(sp.folded, lower)) continue;
            if (key.isEmpty()) key = QString(qsizetype(special_.size()), u'0') + u'|';
            key[qsizetype(i)] = GlobMatch(sp.exact, name) ? u'3' : u'2';
        }
        return key;
    }

    // Index of the dot that starts the tail: the suffixParts_-th dot from the
    // end, or the first dot when there are fewer. -1 without a dot.
    qsizetype tailStart(QStringView name) const {
        qsizetype at = -1;
        int dots = 0;
        for (qsizetype i = name.size() - 1; i >= 0 && dots < suffixParts_; --i) {
            if (name[i] == u'.') {
                at = i;
                ++dots;
            }
        }
        return at;
    }

    // The database's description, or empty text for its default guess.
    QString lookUp(const QString& path) const {
        const QMimeType type = db_.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        return (type.isValid() && !type.isDefault()) ? type.comment() : QString();
    }

    static QString describe(const QString& path, const QString& comment) {
        return comment.isEmpty() ? TypeFromExtension(path) : comment;
    }

    QMimeDatabase db_;
    std::vector<SpecialPattern> special_;
    qsizetype suffixParts_ = 1;
    std::mutex mutex_;
    QHash<QString, QString> cache_;
};

TypeCache& typeCache() {
    static TypeCache cache;
    return cache;
}

// Spaces only, as the callers' paths may end in other white space that is
// part of a real name.
QString trimSpaces(const QString& s) {
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == u' ') ++first;
    while (last > first && s[last - 1] == u' ') --last;
    return (first == 0 && last == s.size()) ? s : s.mid(first, last - first);
}

} // namespace

QString GetFileTypeName(QString& path) {
    path = trimSpaces(mTrimNull::TrimNull(path));
    if (path.isEmpty()) return {};
    return typeCache().typeOf(path);
}

void LoadTypeNames() { typeCache(); }

QString TypeFromExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("File");
    return path.mid(dot + 1).toUpper() + QStringLiteral(" File");
}

} // namespace kes::mSGFInfo
