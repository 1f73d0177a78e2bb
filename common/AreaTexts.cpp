/*
 * Builds the message texts that name a defined area's kind, and uses them to refuse area entries
 * that no longer resolve.
 */
#include "common/AreaTexts.h"

#include "common/MsgBox.h"
#include "common/mRegistry.h"

namespace kes::AreaTexts {

QString KindWord(const QString& kind) {
    if (kind == QLatin1String("DSA")) return QStringLiteral("Storage");
    if (kind == QLatin1String("DAA")) return QStringLiteral("Archive");
    // Any kind other than DSA or DAA is called Deletion.
    return QStringLiteral("Deletion");
}

QString NameMissingText(const QString& kind) {
    return QStringLiteral("Please enter a Name for the ") + kind + QLatin1Char('.');
}

QString NameMissingTitle(const QString& kind) {
    return QStringLiteral("Invalid ") + kind + QStringLiteral(" Name");
}

QString LocationMissingText(const QString& kind) {
    return QStringLiteral("Please Enter a Valid Location (Path) for the ") + kind + QLatin1Char('.');
}

QString LocationMissingTitle(const QString& kind) {
    return QStringLiteral("Invalid ") + kind + QStringLiteral(" Location");
}

bool RefuseStaleArea(QWidget* owner, const std::string& entry) {
    // Only an area entry whose location folder does not resolve goes on; the kind shown is the
    // entry's first three characters.
    if (!mRegistry::IsAreaEntry(entry) || mRegistry::LocationFolder(entry)) return false;
    const QString kind = QString::fromStdString(entry.substr(0, 3));
    ShowMessage(owner, LocationMissingTitle(kind), LocationMissingText(kind), MsgIcon::Critical,
                MsgButtons::Ok);
    return true;
}

} // namespace kes::AreaTexts
