#pragma once
// The about box: the version line, the program's description and legal
// notices, a credits list that folds away, and a button that starts the
// system's information tool.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace kes::help {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

    // Window heights (layout twips) with the credits hidden and shown.
    static constexpr int kHeightCreditsHidden = 3675;
    static constexpr int kHeightCreditsShown = 6555;
    static constexpr int kWidth = 6600;

    void Form_Load();
    void cmdCredits_Click();
    void cmdOK_Click();
    // Starts the system information program, or says that there is none.
    void StartSysInfo();

    QLabel* picIcon = nullptr;
    QLineEdit* lblTitle = nullptr;
    QPlainTextEdit* lblDescription = nullptr;
    QTreeWidget* lstCredits = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QPushButton* cmdCredits = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillCredits();
    void setHeightTwips(int twips);
    bool activated_ = false;
};

// Loads the about box and shows it modally over `owner`.
void ShowAbout(QWidget* owner);

} // namespace kes::help
