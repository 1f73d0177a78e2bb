#pragma once
// "Defined Areas Setup": one panel per kind of defined area (storage,
// archive, deletion), each with a Name and a Location box, Browse, Add,
// Clear and Delete, and the list of the kind's areas. Every change is
// written to the settings at once. The rules live in DefinedAreas.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kes {

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* owner);

    // The controls of one kind's panel (0 DSA, 1 DAA, 2 DDA).
    struct Panel {
        QString kind;
        QWidget* picOptions = nullptr;
        std::array<QLineEdit*, 3> txt{}; // Name, Location, the hidden limit box
        std::array<QPushButton*, 5> cmd{}; // Browse..., Add, Clear, Update (hidden), Delete
        QTreeWidget* lvw = nullptr;
        QLabel* lblLimit = nullptr;
        QSpinBox* updLimit = nullptr;
        std::array<QRadioButton*, 3> optUnit{};
    };
    std::array<Panel, 3> panels;
    QTabWidget* tbsOptions = nullptr;
    QPushButton* cmdOK = nullptr;     // "Close"
    QPushButton* cmdApply = nullptr;  // hidden
    QPushButton* cmdCancel = nullptr; // hidden

    void cmdK_Click(int panel, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPanel(int i);
    void txtK_Change(int panel, int index);
    void lvwK_Click(int panel, QTreeWidgetItem* item);
    void Browse(int panel);
    void Add(int panel);
    bool AddDefinedArea(int panel, const QString& name, const QString& location);
    void Clear(int panel);
    void DeleteDefinedArea(int panel);
    void FillList(int panel);
    void NextTab();
};

} // namespace kes
