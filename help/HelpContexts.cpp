/*
 * Maps dialogs and context numbers to help page names. DialogHelpContext looks a class name up in
 * a fixed array, ReadContextTable loads the table file, ParseContextTable keeps only well-formed
 * lines, and PageForContext combines a number with that table. A number at or below 999, or one
 * the table lacks, leads to the default topic.
 */
#include "help/HelpContexts.h"

#include <QFile>
#include <QRegularExpression>

namespace kes::help {

namespace {

struct DialogContext {
    const char* className;
    int context;
};

// The dialogs whose F1 opens a page of their own.
constexpr DialogContext kDialogContexts[] = {
    {"frmOptions", kHelpDefinedAreasSetup}, {"frmKestrane", kHelpKestraneOptions},
    {"frmEgTree", kHelpStructureExamples},  {"frmBusy", kHelpBusy},
    {"frmTip", kHelpTipOfTheDay},           {"frmAbout", kHelpAbout},
    {"frmUndoJob", kHelpUndoJob},
};

bool IsPlainPageName(const QString& page) {
    // The first character must be a letter, digit or underscore, and no later character can be a
    // slash, so "guide.htm" matches while ".x.html" and "../x.html" do not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*\\.html?$"));
    return name.match(page).hasMatch();
}

} // namespace

int DialogHelpContext(const QString& className) {
    for (const DialogContext& d : kDialogContexts)
        if (className == QLatin1String(d.className)) return d.context;
    return kHelpDefault;
}

ContextTable ParseContextTable(const QByteArray& text) {
    ContextTable table;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Splits on runs of spaces or tabs; "1010 a.html" gives two fields, while "1010 a b.html"
        // gives three and is skipped.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("[ \\t]+")));
        if (fields.size() != 2) continue;
        bool ok = false;
        const int number = fields[0].toInt(&ok);
        // The contains test makes the first line for a number win over any later one.
        if (!ok || number <= 999 || !IsPlainPageName(fields[1]) || table.contains(number)) continue;
        table.insert(number, fields[1]);
    }
    return table;
}

ContextTable ReadContextTable(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    return ParseContextTable(file.readAll());
}

QString PageForContext(int context, const ContextTable& table) {
    // Repeats the parser's above-999 rule, so a table filled by other means still cannot map a low
    // number.
    if (context > 999 && table.contains(context)) return table.value(context);
    return QString::fromLatin1(kDefaultTopic);
}

} // namespace kes::help
