#include "app/frmExplorer.h"

namespace kes {

frmExplorer::frmExplorer(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Kestrane Explorer");
}

frmExplorer::~frmExplorer() = default;

void frmExplorer::Form_Load() { show(); }

} // namespace kes
