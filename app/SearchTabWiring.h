#pragma once
// Puts the Search tab on the main window's third page and connects it to the
// window: status bar, results commands, the "Kestrane Operation..." menu
// command, the toolbar's Search button, File Search From Here and Clear
// Results.
//
// In frmExplorer::buildPages():   searchTab = AttachSearchTab(*this);
// In frmExplorer::Form_Load(), after the Folders tab's locations:
//                                 searchTab->FillSearchLocations();
//                                 searchTab->SetPickersToToday();
namespace kes {

class frmExplorer;
class SearchTab;

SearchTab* AttachSearchTab(frmExplorer& main);

} // namespace kes
