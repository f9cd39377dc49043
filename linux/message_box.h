// The program's message box on Qt: modal, OK only, no icon, centred on the main window.
#pragma once

#include <QWidget>
#include <string_view>

namespace tavilo {

// Shows the box over `owner` and returns once OK closed it. The box stands centred on the owner's
// frame, or, while the owner is not shown yet, on the screen's centre, where the owner then appears;
// it is kept within the screen's available area.
void showMessageBox(QWidget& owner, std::string_view text);

}  // namespace tavilo
