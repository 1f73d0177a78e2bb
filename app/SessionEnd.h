#pragma once
// The end of a desktop session, or SIGTERM / SIGHUP / SIGINT, saves the
// window's settings as a normal close does.
namespace kes {

class frmExplorer;

void SaveSettingsWhenSessionEnds(frmExplorer& window);

} // namespace kes
