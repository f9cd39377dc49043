// The program's message boxes on Qt: modal, no icon, centred on the main window; OK only, or a question
// with Yes and No.
#pragma once

#include <QWidget>
#include <string_view>

namespace tavilo {

// Shows the box over `owner` and returns once OK closed it. The box stands centred on the owner's
// frame, or, while the owner is not shown yet, on the screen's centre, where the owner then appears;
// it is kept within the screen's available area.
void showMessageBox(QWidget& owner, std::string_view text);
// The same box with Yes and No, No the default (Enter and Escape take it); true only for Yes.
bool askInMessageBox(QWidget& owner, std::string_view question);

}  // namespace tavilo
