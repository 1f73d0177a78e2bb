#include "scan/mSGFInfo.h"

#include "platform/PathSeparator.h"
#include "scan/mTrimNull.h"

#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace kes::mSGFInfo {
namespace {

constexpr QChar kSep = QLatin1Char(platform::kPathSeparator);

// Asking the MIME database takes a lock and a glob match per call, too slow
// for a million rows, so answers are kept per name suffix. Which type a name
// gets depends on more than its last extension, though: "x.tar.gz" is not
// "a.gz", "CMakeLists.txt" is not "notes.txt", and "*.C" differs from "*.c".
// The cache therefore keys on the exact name tail that covers the longest
// "*.ext" pattern the database knows (as many dot-separated parts as that
// pattern has), and names that any other kind of pattern could match (whole
// names such as "makefile", "readme*", "*~", "*.[1-9]") skip the cache.
class TypeCache {
public:
    TypeCache() {
        QStringList special;
        for (const QMimeType& type : db_.allMimeTypes()) {
            for (const QString& glob : type.globPatterns()) {
                if (isSuffixPattern(glob)) {
                    suffixParts_ = std::max(suffixParts_, glob.count(QLatin1Char('.')));
                } else {
                    special << QRegularExpression::wildcardToRegularExpression(
                        glob, QRegularExpression::UnanchoredWildcardConversion);
                }
            }
        }
        if (!special.isEmpty()) {
            special_.setPattern(QStringLiteral("\\A(?:(?:%1))\\z")
                                    .arg(special.join(QStringLiteral(")|(?:"))));
            special_.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
            special_.optimize();
            hasSpecial_ = special_.isValid();
        }
    }

    QString typeOf(const QString& path) {
        const qsizetype slash = path.lastIndexOf(kSep);
        const QStringView name = QStringView(path).mid(slash + 1);
        // A trailing separator (a folder) and the special names are the
        // database's own cases. A name without a dot matches no "*.ext"
        // pattern, so the database would only give its default.
        if (name.isEmpty() || (hasSpecial_ && special_.match(name).hasMatch()))
            return lookUp(path);
        const qsizetype keyStart = tailStart(name);
        if (keyStart < 0) return TypeFromExtension(path);
        const QString key = name.mid(keyStart).toString();
        std::lock_guard lock(mutex_);
        auto it = cache_.constFind(key);
        if (it != cache_.constEnd()) return *it;
        if (cache_.size() >= kMaxEntries) cache_.clear();
        QString text = lookUp(path);
        cache_.insert(key, text);
        return text;
    }

private:
    static constexpr qsizetype kMaxEntries = 8192;

    // "*.ext" with a plain extension (dots allowed, no other wildcards).
    static bool isSuffixPattern(const QString& glob) {
        if (!glob.startsWith(QLatin1String("*."))) return false;
        for (qsizetype i = 2; i < glob.size(); ++i) {
            const QChar c = glob[i];
            if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\') return false;
        }
        return true;
    }

    // Index of the dot that starts the cache key: the suffixParts_-th dot from
    // the end, or the first dot when there are fewer. -1 without a dot.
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

    QString lookUp(const QString& path) const {
        const QMimeType type = db_.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault() && !type.comment().isEmpty()) return type.comment();
        return TypeFromExtension(path);
    }

    QMimeDatabase db_;
    QRegularExpression special_;
    bool hasSpecial_ = false;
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

QString TypeFromExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("File");
    return path.mid(dot + 1).toUpper() + QStringLiteral(" File");
}

} // namespace kes::mSGFInfo
