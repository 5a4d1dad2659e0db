// The frame every dialog of the program shares: shown modally through one
// seam that tests can answer, a timer that brings a minimised dialog back,
// Escape cancelling, and OK/Cancel laid out from the right.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class QTimer;

class TKvoDialog : public QDialog {
  Q_OBJECT

 public:
  // RestoreMs: the period of Timer1. AlsoMaximized: a maximised dialog is
  // brought back to its normal state too (the About box).
  explicit TKvoDialog(QWidget* Parent = nullptr, int RestoreMs = 100, bool AlsoMaximized = false);

  // Places Buttons from the right, rightmost first: its left edge at
  // client width - its width - 12, its top at client height - its height - 10;
  // each further one 6 pixels left of the previous, at the same top. The
  // layout is kept when the dialog is resized.
  void LayoutButtonsFromRight(const QList<QWidget*>& Buttons);

  // Timer1's handler: a minimised (or, when asked, maximised) dialog returns
  // to its normal state.
  void Timer1Timer();
  QTimer* Timer1() const { return FTimer1; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void PlaceButtons();

  QTimer* FTimer1;
  bool FAlsoMaximized;
  QList<QWidget*> FRightButtons;
};

// Shows Dialog modally and returns its result (QDialog::Accepted or
// Rejected). A handler installed by a test gets the dialog instead, after it
// was filled, and answers for the user: it may set the dialog's controls and
// press its buttons, and returns the result.
int ExecDialog(QDialog& Dialog);
// An empty handler restores the real modal loop.
void SetDialogHandler(std::function<int(QDialog&)> Handler);
