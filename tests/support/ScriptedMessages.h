#pragma once
// Answers the program's message boxes from a script during a test. Each
// expected box is matched by its title (and optionally a piece of its text);
// a box nobody expected fails the test and is answered with Cancel.
#include "common/MsgBox.h"

#include <QString>
#include <deque>
#include <vector>

namespace kes::test {

class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // Expect a box with this title (and text containing textPart when given)
    // and answer it with `answer`.
    void expect(const QString& title, MsgAnswer answer, const QString& textPart = {});

    // Every box shown so far, in order.
    const std::vector<MsgRequest>& shown() const { return shown_; }
    // True when every expected box was shown.
    bool allShown() const { return script_.empty(); }
    // Number of boxes that came unexpected.
    int unexpected() const { return unexpected_; }

private:
    struct Step {
        QString title;
        QString textPart;
        MsgAnswer answer;
    };
    MsgAnswer answer(const MsgRequest& req);

    std::deque<Step> script_;
    std::vector<MsgRequest> shown_;
    int unexpected_ = 0;
    MsgHandler previous_;
};

} // namespace kes::test
