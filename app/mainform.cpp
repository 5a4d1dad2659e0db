#include "mainform.h"

#include "imageform.h"
#include "kvoimage.h"
#include "messages.h"
#include "settings.h"
#include "toolpictures.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <csignal>

TMainForm* MainForm = nullptr;

namespace {
QHash<int, QCursor>& Cursors() {
  static QHash<int, QCursor> cursors;
  return cursors;
}
}  // namespace

QCursor ScreenCursor(int Slot) { return Cursors().value(Slot, QCursor(Qt::ArrowCursor)); }

void SetUpProcess() { std::signal(SIGXFSZ, SIG_IGN); }

TMainForm::TMainForm(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("MainForm"));
  resize(320, 240);
  checkbox = new QLabel(this);
  checkbox->setObjectName(QStringLiteral("checkbox"));
  checkbox->setPixmap(QPixmap::fromImage(DrawCheckMark()));
  checkbox->hide();
  for (int i = 0; i < kToolCount; ++i) {
    ImagesUp.append(DrawToolPicture(i, false));
    ImagesDown.append(DrawToolPicture(i, true));
  }
  MainForm = this;
  FormCreate();
}

TMainForm::~TMainForm() {
  FormDestroy();
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
  FHis.clear();
  LoadSaveSettings(true);
  // Large pictures open from the clipboard as well as from files.
  TKvoCustomImage::AllowLargePictures();
  // A picture saved under a new name joins the recent files.
  TKvoCustomImage::SetFileSavedAsHook([](const QString& FileName) { AddFileOpened(FileName); });
  // Installed whatever the settings file held.
  Cursors().insert(cnCross, MakeCursor(CrossCursorBits()));
  Cursors().insert(cnHand, MakeCursor(HandCursorBits()));
}

void TMainForm::FormShow() {
  auto* form = new TImageForm();
  form->SetCaption(R_UNTITLED);
  form->show();
  form->activateWindow();
}

void TMainForm::FormDestroy() {
  // Every document goes first, so that each control decides which of its
  // brush files are still in use before the temporary files are deleted.
  TImageForm::DestroyAll();
  DeleteTempFiles();
  LoadSaveSettings(false);
  FHis.clear();
  TKvoCustomImage::SetFileSavedAsHook({});
}

void TMainForm::getTButtonUpImage(int Index, QImage& Bmp) const {
  Bmp = (Index >= 0 && Index < ImagesUp.size()) ? ImagesUp[Index] : QImage();
}

void TMainForm::getTButtonDownImage(int Index, QImage& Bmp) const {
  Bmp = (Index >= 0 && Index < ImagesDown.size()) ? ImagesDown[Index] : QImage();
}

void DeleteTempFiles() {
  for (const QString& f : std::as_const(TempFiles)) QFile::remove(f);
  TempFiles.clear();
}
