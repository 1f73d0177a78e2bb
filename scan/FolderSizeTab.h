#pragma once
// The Folders tab ("Folder Size"): the starting folder, the eight summary
// fields and the folder result list. The scan itself is mSearchFolder; this
// page reads its controls, runs the scan under the busy dialog and shows what
// came back.
#include <QByteArray>
#include <QObject>
#include <array>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QWidget;

namespace kes {

class WindowServices;
class ResultListView;
class TreemapView;

class FolderSizeTab : public QObject {
    Q_OBJECT
public:
    // Puts the tab's controls on `page`.
    FolderSizeTab(WindowServices& main, QWidget* page);

    // The location list: documents folder, drive roots, defined areas.
    void FillFolderLocations();
    // 0 browse, 1 "Run Now", 2 "Export (F3)", 3 "Kestrane".
    void cmdFldrsCmd_Click(int index);
    // The scan of the location list's entry, with the busy dialog.
    void RunNow();
    // Puts `path` (raw bytes) on top of the location list and scans it
    // ("Folder Search From Here").
    void ScanFrom(const QByteArray& path);
    // The folder that a location entry (raw bytes) stands for (a defined
    // area's folder for a "DSA - " entry and the like), with its trailing
    // separator; empty for an area that no longer exists.
    static std::string ScanRoot(const QByteArray& entry);

    bool HasResults() const;
    // Empties the treemap (the folder list was cleared).
    void ClearTreemap();
    // Shows or hides the treemap below the folder list.
    void SetTreemapShown(bool shown);

    std::array<QComboBox*, 1> cboFldrs{};
    std::array<QPushButton*, 4> cmdFldrsCmd{};
    std::array<QLabel*, 9> lblFldrs{};    // 0 labels the location list
    std::array<QLineEdit*, 9> txtFldrs{}; // 1 to 8 are used
    ResultListView* lvwFldrs = nullptr;
    // The folder list above, the treemap of the same scan below.
    QSplitter* splitFldrs = nullptr;
    TreemapView* treemap = nullptr;

    // Called for "Export (F3)".
    std::function<void()> onExport;

private:
    void setResultCommands(bool enabled);
    void connectTreemap();
    WindowServices& main_;
};

} // namespace kes
