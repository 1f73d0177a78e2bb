#pragma once
// "Tip of the Day": one hint from the tip file, drawn at random, shown
// modally over the main window at start-up and from the Help menu.
#include <QDialog>
#include <QStringList>

#include <functional>
#include <random>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace kes::help {

class frmTip : public QDialog {
    Q_OBJECT
public:
    // `helpMenu`: the user asked for the window from the Help menu, so it
    // shows even while tips at start-up are switched off.
    frmTip(QWidget* owner, bool helpMenu);

    // Reads TIPS and the tip file. False when the window unloads at once
    // (tips switched off and not asked for from the menu): then it is not shown.
    bool Form_Load();

    bool LoadTips(const QString& sFile);
    void DisplayCurrentTip(const QString& ThisTip);
    // Shows a tip drawn at random; with no tip to draw the text stays as it is.
    void ShowRandomTip();

    void cmdNextTip_Click();
    void cmdOK_Click();
    void chkLoadTipsAtStartup_Click();

    QStringList Tips;
    int CurrentTip = 0; // 1-based; 0 while no tip is shown

    QLabel* picTip = nullptr;
    QLabel* lblDidYouKnow = nullptr;
    QTextEdit* txtTipText = nullptr;
    QCheckBox* chkLoadTipsAtStartup = nullptr;
    QPushButton* cmdNextTip = nullptr;
    QPushButton* cmdOK = nullptr;

    // The tip file that Form_Load reads; an empty path restores the shipped
    // file (tests point it elsewhere).
    static void SetTipFile(const QString& path);
    static QString TipFile();
    // Replaces the random numbers in [0, 1) that pick the tips (tests); an
    // empty function restores the clock-seeded generator.
    static void SetRandomSource(std::function<double()> source);

    // The text shown in place of a tip when the tip file holds none.
    static QString NoTipFileText();

private:
    double nextRandom();

    bool helpMenu_;
    std::mt19937 random_;
};

// TIPS as the start-up reads it: a missing value or "1" shows the tips.
bool TipsAtStartup();

// Loads the tip window, shows it modally over `owner` unless it unloads at
// once, and unloads it. True when it was shown.
bool ShowTipOfTheDay(QWidget* owner, bool helpMenu);

} // namespace kes::help
