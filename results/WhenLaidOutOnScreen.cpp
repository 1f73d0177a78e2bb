#include "results/WhenLaidOutOnScreen.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace kes {
namespace {

// Lives as a child of the widget it watches and goes once it has acted.
class LaidOutWatcher final : public QObject {
public:
    LaidOutWatcher(QWidget& widget, std::function<void()> action)
        : QObject(&widget), widget_(widget), action_(std::move(action)) {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &widget_ || done_) return false;
        if (event->type() == QEvent::Resize && widget_.isVisible()) {
            act();
        } else if (event->type() == QEvent::Show) {
            // The page that shows the widget lays it out in the same turn of
            // the event loop; if that changed nothing of its size, the size
            // it has then is the real one.
            QMetaObject::invokeMethod(
                this, [this] { if (!done_ && widget_.isVisible()) act(); },
                Qt::QueuedConnection);
        }
        return false;
    }

    void act() {
        done_ = true;
        widget_.removeEventFilter(this);
        action_();
        deleteLater();
    }

private:
    QWidget& widget_;
    std::function<void()> action_;
    bool done_ = false;
};

} // namespace

void WhenLaidOutOnScreen(QWidget& widget, std::function<void()> action) {
    if (widget.isVisible()) {
        action();
        return;
    }
    new LaidOutWatcher(widget, std::move(action));
}

} // namespace kes
