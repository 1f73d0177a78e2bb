/*
 * Installs a handler for the program's message boxes for the object's lifetime, answers each box
 * from a queue of expected steps and records every box it sees. Unexpected boxes are counted and
 * logged.
 */
#include "support/ScriptedMessages.h"

#include <cstdio>

namespace kes::test {

ScriptedMessages::ScriptedMessages() {
    // The handler in place before is kept so the destructor can put it back. The lambda captures
    // this, so the object has to outlive any box shown meanwhile.
    previous_ = SetMessageHandler([this](QWidget*, const MsgRequest& r) { return answer(r); });
}

ScriptedMessages::~ScriptedMessages() { SetMessageHandler(std::move(previous_)); }

void ScriptedMessages::expect(const QString& title, MsgAnswer answer, const QString& textPart) {
    script_.push_back({title, textPart, answer});
}

MsgAnswer ScriptedMessages::answer(const MsgRequest& req) {
    shown_.push_back(req);
    if (!script_.empty()) {
        const Step& s = script_.front();
        // Only the front step is tried, so boxes have to come in script order. A box that does not
        // match is answered with Cancel and leaves the step waiting.
        if (s.title == req.title && (s.textPart.isEmpty() || req.text.contains(s.textPart))) {
            MsgAnswer a = s.answer;
            script_.pop_front();
            return a;
        }
    }
    ++unexpected_;
    std::fprintf(stderr, "Unexpected message box: [%s] %s\n", qPrintable(req.title),
                 qPrintable(req.text));
    return MsgAnswer::Cancel;
}

} // namespace kes::test
