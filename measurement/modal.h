// Running a modal dialog or message box so that, once it closes, the
// keyboard is back in the window that opened it.
#pragma once

class QDialog;

// Dialog.exec(). The opener is the window of the dialog's parent, or the
// window active when it opened. Without a window manager nobody hands the
// keyboard back when a dialog closes, and the opener's shortcuts would be
// dead until a click; so it is given back here, to the widget that had it.
int ExecModal(QDialog& Dialog);
