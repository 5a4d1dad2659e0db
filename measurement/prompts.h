// The one seam through which the program asks the user: message boxes and
// file dialogs. Tests install a handler that answers instead of a person.
#pragma once

#include "global.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };

// Buttons and results; a dialog's buttons are a combination of these.
enum TMsgButton : int {
  mbNone = 0,
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
};

struct TMessageRequest {
  QString Text;  // always shown as plain text
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  int Buttons = mbOK;
  int DefaultButton = mbNone;
};

enum class TFileDialogKind { OpenFile, SaveFile };

struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::OpenFile;
  QString Title;
  QString Directory;  // starting folder or file name
  QString Filter;     // Qt filter text, ";;"-separated
  QString DefaultSuffix;
  QString SelectedFilter;  // in: preselected; out: the one chosen
  bool ConfirmOverwrite = true;
};

struct TColorDialogRequest {
  QString Title;
  TColor Color = 0;  // in: the starting colour; out: the one chosen
};

struct TPromptHandler {
  // Returns the button pressed (one TMsgButton); mbCancel or mbNo when closed.
  std::function<int(const TMessageRequest&)> Message;
  // Returns the chosen file name, or empty when cancelled.
  std::function<QString(TFileDialogRequest&)> File;
  // Returns true with Request.Color set when a colour was chosen.
  std::function<bool(TColorDialogRequest&)> Color;
};

// Shows a message box (or asks the installed handler) and returns the button.
int MessageDlg(const QString& Text, TMsgDlgType Type, int Buttons, int DefaultButton = mbNone);
inline void ShowMessage(const QString& Text) { MessageDlg(Text, TMsgDlgType::mtInformation, mbOK); }
// A failure the user is told of: a warning with OK.
inline void ShowWarning(const QString& Text) { MessageDlg(Text, TMsgDlgType::mtWarning, mbOK); }
QString FileDialog(TFileDialogRequest& Request);
// The colour dialog, offering the twenty named colours of the program; false
// when cancelled (Request.Color unchanged).
bool ColorDialog(TColorDialogRequest& Request);

// Installs a handler (tests); an empty member falls back to the real dialog.
void SetPromptHandler(TPromptHandler Handler);
// Parent window of the real dialogs; the active window when unset.
void SetPromptParent(QWidget* Parent);

// A filter text of "|"-separated label and pattern pairs ("Desc (*.a;*.b)|
// *.a;*.b|...") as Qt's filter entries ("Desc (*.a *.b)"), one per pair; join
// them with ";;" for TFileDialogRequest::Filter.
QStringList QtFilters(const QString& PipeFilter);

// "%s" in a message text is replaced by Arg (messages keep the original
// placeholders).
QString FormatMsg(const QString& Text, const QString& Arg);
