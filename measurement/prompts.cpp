/*
 * Routes every message box, file dialog and colour dialog through one process-wide handler. When
 * the handler's member for that kind is empty, a real Qt dialog is built and run modally through
 * ExecModal instead. The handler and the parent window are function-local statics, so
 * SetPromptHandler and SetPromptParent apply to every later call. Two text helpers sit beside
 * them: one-placeholder substitution and conversion of pipe-separated filters.
 */
#include "prompts.h"

#include "colortext.h"
#include "modal.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace {
TPromptHandler& Handler() {
  static TPromptHandler h;
  return h;
}
QPointer<QWidget>& Parent() {
  static QPointer<QWidget> p;
  return p;
}
// Held through QPointer, a parent that has since been destroyed reads as null, so the dialog falls
// back to the active window.
QWidget* DialogParent() { return Parent() ? Parent().data() : QApplication::activeWindow(); }

int ShowRealMessage(const TMessageRequest& r) {
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (r.Type) {
    case TMsgDlgType::mtInformation: icon = QMessageBox::Information; break;
    case TMsgDlgType::mtWarning: icon = QMessageBox::Warning; break;
    case TMsgDlgType::mtError: icon = QMessageBox::Critical; break;
    case TMsgDlgType::mtConfirmation: icon = QMessageBox::Question; break;
  }
  QMessageBox box(icon, QApplication::applicationName(), r.Text, QMessageBox::NoButton,
                  DialogParent());
  box.setTextFormat(Qt::PlainText);
  struct Map {
    int ours;
    QMessageBox::StandardButton qt;
  };
  // One table maps the button bits to Qt's buttons both ways: it adds the requested buttons, picks
  // the default, and turns Qt's result back into a single bit.
  const Map map[] = {{mbYes, QMessageBox::Yes},
                     {mbNo, QMessageBox::No},
                     {mbOK, QMessageBox::Ok},
                     {mbCancel, QMessageBox::Cancel}};
  for (const Map& m : map)
    if (r.Buttons & m.ours) box.addButton(m.qt);
  for (const Map& m : map)
    if (r.DefaultButton == m.ours) box.setDefaultButton(m.qt);
  const int res = ExecModal(box);
  for (const Map& m : map)
    if (res == m.qt) return m.ours;
  // A result matching no entry gives the mildest answer the box offered: mbCancel, then mbNo, else
  // mbOK. For example, Buttons mbYes|mbNo gives mbNo.
  return (r.Buttons & mbCancel) ? mbCancel : (r.Buttons & mbNo) ? mbNo : mbOK;
}

QString ShowRealFileDialog(TFileDialogRequest& r) {
  QFileDialog dlg(DialogParent(), r.Title, r.Directory, r.Filter);
  dlg.setAcceptMode(r.Kind == TFileDialogKind::SaveFile ? QFileDialog::AcceptSave
                                                         : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.Kind == TFileDialogKind::SaveFile ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
  if (!r.DefaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.DefaultSuffix);
  if (!r.SelectedFilter.isEmpty()) dlg.selectNameFilter(r.SelectedFilter);
  if (!r.ConfirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  // A rejected dialog or an empty selection returns an empty name and leaves SelectedFilter as it
  // came in.
  if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  r.SelectedFilter = dlg.selectedNameFilter();
  return dlg.selectedFiles().constFirst();
}
bool ShowRealColorDialog(TColorDialogRequest& r) {
  // The named colours fill the first cells of the basic grid, so all twenty
  // can be picked (the custom row holds only sixteen).
  const QList<TColor> named = NamedColorValues();
  // setStandardColor is static, so the grid change holds for every later QColorDialog; cells past
  // named.size() keep Qt's own colours.
  for (int i = 0; i < named.size(); ++i) QColorDialog::setStandardColor(i, ToQColor(named[i]));
  QColorDialog dlg(ToQColor(r.Color), DialogParent());
  dlg.setWindowTitle(r.Title);
  // On cancel or an invalid selection r.Color stays untouched.
  if (ExecModal(dlg) != QDialog::Accepted || !dlg.selectedColor().isValid()) return false;
  r.Color = FromQColor(dlg.selectedColor());
  return true;
}
}  // namespace

int MessageDlg(const QString& Text, TMsgDlgType Type, int Buttons, int DefaultButton) {
  const TMessageRequest r{Text, Type, Buttons, DefaultButton};
  // The member is checked on each call; when set, it fully replaces the real dialog.
  if (Handler().Message) return Handler().Message(r);
  return ShowRealMessage(r);
}

QString FileDialog(TFileDialogRequest& Request) {
  if (Handler().File) return Handler().File(Request);
  return ShowRealFileDialog(Request);
}

bool ColorDialog(TColorDialogRequest& Request) {
  if (Handler().Color) return Handler().Color(Request);
  return ShowRealColorDialog(Request);
}

void SetPromptHandler(TPromptHandler H) { Handler() = std::move(H); }
void SetPromptParent(QWidget* P) { Parent() = P; }

// Only the first "%s" is replaced, and Arg is inserted as is, so a "%s" inside Arg survives. Text
// without a placeholder comes back unchanged.
QString FormatMsg(const QString& Text, const QString& Arg) {
  QString s = Text;
  const qsizetype i = s.indexOf(QLatin1String("%s"));
  if (i >= 0) s.replace(i, 2, Arg);
  return s;
}

QStringList QtFilters(const QString& PipeFilter) {
  const QStringList parts = PipeFilter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i];
    const qsizetype paren = desc.indexOf(u'(');
    if (paren >= 0) desc = desc.left(paren).trimmed();
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << desc + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}
