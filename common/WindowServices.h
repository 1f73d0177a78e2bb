#pragma once
// What the tabs and commands below the main window may ask of it. The main
// window implements this; a tab or a command holds only this interface, so
// nothing below the window includes it.
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace kes {

class WindowServices {
public:
    enum Tab { TabSystem = 0, TabFolders = 1, TabSearch = 2, TabKestrane = 3 };

    // What a tab page tells the window. The pages fill these in when they are
    // built; everything is optional.
    struct PageHooks {
        std::function<bool()> hasResults;    // the page's results exist
        std::function<void()> onShow;        // work done when the page is shown
        QWidget* list = nullptr;             // the page's result list
        std::vector<QWidget*> widthControls; // controls that take the width w
    };

    // The window that owns dialogs and message boxes.
    virtual QWidget* DialogOwner() = 0;
    // The first panel of the status bar.
    virtual void SetStatusText(const QString& text) = 0;
    // "System", "Folders", "Search" or "Kestrane".
    virtual QString SelectedTabKey() const = 0;
    // The standard toolbar's Export button, the Results toolbar and the
    // Results menu items, together.
    virtual void SetResultCommandsEnabled(bool enabled) = 0;
    virtual void SetPageHooks(int index, PageHooks hooks) = 0;

protected:
    ~WindowServices() = default;
};

} // namespace kes
