/*
 * Translates the program's button, icon and answer enums to and from QMessageBox values, and sends
 * each call through a replaceable handler so a test can answer without a window. With no handler,
 * a window-modal box is shown and its result mapped back.
 */
#include "common/MsgBox.h"

#include <QApplication>
#include <QMessageBox>

namespace kes {
namespace {

MsgHandler& handlerSlot() {
    static MsgHandler handler;
    return handler;
}

QMessageBox::StandardButtons toQtButtons(MsgButtons b) {
    switch (b) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only for a value outside the enum; the box then shows a single Ok.
    return QMessageBox::Ok;
}

QMessageBox::Icon toQtIcon(MsgIcon i) {
    switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// `b` is the value exec() returned. When it names none of the seven buttons, the answer depends on
// the set: Ok for an Ok box, No for YesNo, Cancel otherwise.
MsgAnswer fromQt(int b, MsgButtons set) {
    switch (b) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: break;
    }
    // Escape or the close box without a Cancel button.
    switch (set) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

} // namespace

MsgAnswer ShowMessage(QWidget* owner, const QString& title, const QString& text, MsgIcon icon,
                      MsgButtons buttons) {
    MsgRequest req{title, text, icon, buttons};
    if (handlerSlot()) return handlerSlot()(owner, req);
    // With no active window either, owner stays null and the box has no parent.
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(toQtIcon(icon), title, text, toQtButtons(buttons), owner);
    box.setWindowModality(Qt::WindowModal);
    // A YesNo box has no Cancel button, so Escape is tied to No here; Escape on such a question
    // then returns MsgAnswer::No.
    if (buttons == MsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
    return fromQt(box.exec(), buttons);
}

MsgHandler SetMessageHandler(MsgHandler handler) {
    MsgHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

} // namespace kes
