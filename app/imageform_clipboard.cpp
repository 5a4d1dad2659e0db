// The document window's Copy Image and Paste Image.
#include "imageform.h"
#include "imautil.h"
#include "kvoimage.h"
#include "ui_app_imageform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

bool ClipboardHasPicture() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasImage();
}

// Picture in the control's format; a null image when the conversion fails
// (a picture too large for it).
QImage InControlFormat(QImage Picture) {
  if (Picture.isNull() || Picture.format() == QImage::Format_ARGB32) return Picture;
  return std::move(Picture).convertToFormat(QImage::Format_ARGB32);
}

// The clipboard's picture in the control's format; a null image when it
// holds none, one that can't be decoded or one that can't be converted.
QImage ClipboardPicture() {
  return ClipboardHasPicture() ? InControlFormat(QGuiApplication::clipboard()->image()) : QImage();
}

}  // namespace

void TImageForm::copybtnClick() {
  if (!FImage || !FImage->Loaded()) return;
  // The picture as the window shows it: zoom, colour balance, every visible
  // measurement and its label.
  QImage bmp;
  FImage->GetScreen(bmp);
  if (!bmp.isNull()) QGuiApplication::clipboard()->setImage(bmp);
}

void TImageForm::pasteMnuClick() {
  if (!FImage) return;
  // A window without a picture takes it; also the window made to paste.
  if (!FImage->Loaded()) {
    PasteAImage(ClipboardPicture());
    return;
  }
  if (IsShiftPressed()) {
    // Nothing is asked or changed unless there is a picture to paste, in the
    // control's format already.
    const QImage picture = ClipboardPicture();
    if (picture.isNull() || !CanClose()) return;
    // The pasted picture is a new document without a file: its measurements
    // can never be saved over the replaced picture's, and the brush files
    // that the replaced picture's measurements file uses stay on disk.
    FImage->RemoveUnusedBrushesFromDelList();
    FImage->ClearMeasurements(false);
    const bool hadFile = !FImage->FileName().isEmpty();
    FImage->SetFileName(QString());
    if (hadFile) SetCaption(GetUntitled());
    DropMeasurementUnderWay();
    PasteAImage(picture);
    setDefaults(true);
    showimage(GetZoom());
    refreshML();
    setConversionLabel();
    return;
  }
  if (!ClipboardHasPicture()) return;
  // The new window pastes as it is shown; one that got no picture goes again.
  TImageForm* form = newImageForm(true, QString());
  if (!form->FImage || !form->FImage->Loaded()) form->close();
}

bool TImageForm::PasteAImage(const QImage& Picture) {
  // Converted before anything changes: nothing on the clipboard, or a
  // picture too large to convert, leaves the window as it was.
  const QImage picture = InControlFormat(Picture);
  if (picture.isNull()) return false;
  FImage->SetPicture(picture);
  FImage->SetLoaded(true);
  FImage->ResetUndoState();
  ui->zoombox->setEnabled(true);
  centerImage();
  return true;
}
