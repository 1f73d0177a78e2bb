#pragma once
// The open-with chooser: when the desktop has no program for a file, the user
// picks one here, either from the installed desktop applications or by naming
// an executable.
#include "platform/DesktopEntries.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kes {

class frmOpenWith : public QDialog {
    Q_OBJECT
public:
    // `file` is the file to open (its raw path bytes); `apps` are the
    // applications offered.
    frmOpenWith(QWidget* owner, const QByteArray& file, std::vector<platform::DesktopApp> apps);

    // After the dialog was accepted: the program and arguments that open the
    // file (the file is one of the arguments). Empty when nothing was chosen.
    std::vector<std::string> Command() const;

    // Shows the dialog modally with the desktop's applications; the command
    // of the chosen program, or nothing when the user cancels.
    static std::optional<std::vector<std::string>> Choose(QWidget* owner, const QByteArray& file);

    QLabel* lblFile;
    QTreeWidget* lvwApps;
    QLineEdit* txtProgram;
    QPushButton* cmdBrowse;
    QLabel* lblHint;
    QDialogButtonBox* buttons;

private:
    void lvwApps_SelectionChanged();
    void txtProgram_Changed();
    void cmdBrowse_Click();
    void updateOk();
    std::string typedProgram() const;
    int selectedApp() const;

    QByteArray file_;
    std::vector<platform::DesktopApp> apps_;
};

} // namespace kes
