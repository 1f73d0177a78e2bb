#pragma once
// Puts the Kestrane Jobs page on the main window's fourth page and connects
// it: the Search tab's "Kestrane Operation" prepares a job from the search
// list, the window's Refresh repaints the job list, and the page's options
// come from frmExplorer::askKesOptions.
//
// In frmExplorer::buildPages(), after AttachSearchTab:
//                                 kesJobsTab = AttachKesJobsTab(*this);
namespace kes {

class frmExplorer;
namespace ops {
class KesJobsTab;
}

ops::KesJobsTab* AttachKesJobsTab(frmExplorer& main);

} // namespace kes
