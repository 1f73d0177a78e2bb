#pragma once
// Every message box and question of the program goes through ShowMessage, so
// that tests can answer them with a script instead of a person.
#include <QString>
#include <functional>

class QWidget;

namespace kes {

enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MsgRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

using MsgHandler = std::function<MsgAnswer(QWidget* owner, const MsgRequest&)>;

// Shows a modal message box owned by `owner` (or the active window) and
// returns the button the user pressed. Closing the box with Escape or its
// close box gives Cancel (or No when there is no Cancel button, Ok for Ok).
MsgAnswer ShowMessage(QWidget* owner, const QString& title, const QString& text,
                      MsgIcon icon = MsgIcon::Information,
                      MsgButtons buttons = MsgButtons::Ok);

// Replaces the real message box (tests); an empty handler restores it.
// Returns the handler that was installed before.
MsgHandler SetMessageHandler(MsgHandler handler);

// The title of the program, used by questions that carry no title of their own.
inline const char* kProgramTitle = "Kestrane Explorer";
// The title of the message that stands in for a command that is not built.
inline const char* kToDoTitle = "To Do";

} // namespace kes
