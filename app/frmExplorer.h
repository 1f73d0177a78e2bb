#pragma once
#include <QMainWindow>

namespace kes {

class frmExplorer : public QMainWindow {
    Q_OBJECT
public:
    explicit frmExplorer(QWidget* parent = nullptr);
    ~frmExplorer() override;
    // Start-up: restores the settings, fills the tabs, shows the window.
    void Form_Load();
};

} // namespace kes
