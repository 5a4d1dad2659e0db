// The measurements file, loading the picture, saving it under a new name and
// the question asked before a document closes.
#include "kvoimage.h"

#include "brushfile.h"
#include "fileio.h"
#include "imagetext.h"
#include "kmrfile.h"
#include "messager.h"
#include "messages.h"
#include "imautil.h"
#include "picturecheck.h"
#include "prompts.h"
#include "savedcheck.h"
#include "saveset.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QBuffer>
#include <exception>
#include <memory>
#include <utility>

namespace {

// Pictures up to 2 GiB decoded (over 500 megapixels in 32 bits) open; larger
// claims in a file's header are refused before anything is allocated.
constexpr int kPictureAllocationLimitMiB = 2048;

// How long after its last change a file's times are trusted to tell any
// further change (see MeasurementsNotSaved).
constexpr std::int64_t kStampSettleNs = 2'000'000'000;

// The clock that file times are compared with, in their unit.
std::int64_t NowNs() { return QDateTime::currentMSecsSinceEpoch() * 1000000; }

std::function<void(const QString&)>& FileSavedAsHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

// Painting stays off while the file is read or written, also when that ends
// early. Paint events that the please-wait loop ran meanwhile are made again
// when painting is back on (SetNoPaint); a read changed the list, so the
// control is painted again after it (Changed) in any case.
class NoPaintScope {
 public:
  NoPaintScope(TKvoCustomImage& C, bool Changed) : FC(C), FOld(C.NoPaint()), FChanged(Changed) {
    FC.SetNoPaint(true);
  }
  ~NoPaintScope() {
    FC.SetNoPaint(FOld);
    if (!FOld && FChanged) FC.update();
  }
  NoPaintScope(const NoPaintScope&) = delete;
  NoPaintScope& operator=(const NoPaintScope&) = delete;

 private:
  TKvoCustomImage& FC;
  bool FOld, FChanged;
};

QString NameOnly(const QString& FileName) { return QFileInfo(FileName).fileName(); }

// The Save As filter that an extension belongs to (1 PNG, 2 BMP, 3 JPEG); 0 none.
int FilterOfExtension(const QString& FileName) {
  const QString ext = ExtensionOf(FileName).toLower();
  if (ext == QLatin1String(".png")) return 1;
  if (ext == QLatin1String(".bmp")) return 2;
  if (ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpg") || ext == QLatin1String(".jpe")) return 3;
  return 0;
}

// The extension that the chosen filter (1 PNG, 2 BMP, 3 JPEG) imposes.
QString ForceExtension(const QString& FileName, int FilterIndex) {
  static const char* const kExtensions[] = {".png", ".bmp", ".jpg"};
  if (FilterIndex < 1 || FilterIndex > 3 || FilterOfExtension(FileName) == FilterIndex) return FileName;
  return ChangeExtension(FileName, QLatin1String(kExtensions[FilterIndex - 1]));
}

// Writes the picture atomically in the format its extension names. It is
// encoded in memory first: not every encoder notices a short write.
bool WritePicture(const QImage& Picture, const QString& FileName, QString& Error) {
  QByteArray format = ExtensionOf(FileName).mid(1).toLower().toLatin1();
  if (format == "jpe") format = "jpeg";
  QByteArray encoded;
  {
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, format);
    // Text entries of the source file that this encoder would refuse are
    // dropped; one of them would fail the save of the whole picture.
    if (!w.write(WithEncodableText(Picture, format))) {
      Error = w.errorString();
      return false;
    }
  }
  return WriteWholeFile(FileName, encoded, Error);
}

}  // namespace

TKvoCustomImage::TBusyCursor::TBusyCursor()
    : FOn(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
  if (FOn) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TKvoCustomImage::TBusyCursor::~TBusyCursor() {
  if (FOn) QGuiApplication::restoreOverrideCursor();
}

void TKvoCustomImage::SetFileSavedAsHook(std::function<void(const QString&)> Hook) {
  FileSavedAsHook() = std::move(Hook);
}

void TKvoCustomImage::AllowLargePictures() { QImageReader::setAllocationLimit(kPictureAllocationLimitMiB); }

void TKvoCustomImage::AutoSave() {
  if (!ImagePrefs.AutoSave || FFileName.isEmpty()) return;
  FAutoSaving = true;
  SaveMeasurements(true);
  FAutoSaving = false;
}

bool TKvoCustomImage::SaveMeasurements(bool ShowProgress) { return LoadSaveMeasurements(false, ShowProgress); }

bool TKvoCustomImage::LoadSaveMeasurements(bool Load, bool ShowProgress) {
  FFileError.clear();
  try {
    if (Load) {
      FSavedCheck.Valid = false;
      ClearMeasurements(false);
      FUnreadFiles.clear();
      FKeepUnreadFiles = false;
      if (FFileName.isEmpty()) return false;
      const QString name = FFileName + QStringLiteral(".kmr");
      if (!QFileInfo::exists(name)) return false;
      NoPaintScope noPaint(*this, true);
      // The bytes read stay until the list is complete: whether they are the
      // text that list would be saved as is the not-saved test's first answer.
      QByteArray bytes;
      const std::int64_t readAt = NowNs();
      const TFileStamp stamp = FileStamp(name);
      {
        TKmrContents contents;
        QString error;
        if (!ReadMeasurementsFile(name, contents, error, &bytes)) {
          FFileError = FormatMsg(R_MEASREADFAILED, NameOnly(name)) + error;
          FUnreadFiles << name;
          return false;
        }
        FConversion = contents.Conversion;
        // Taken over, not copied: with the bytes kept, a copy would hold the
        // list twice beside them.
        FMeasurements = std::move(contents.Measurements);
      }
      // Not kept for a file replaced while it was read.
      const bool sameFile = stamp.Exists && FileStamp(name) == stamp;
      // Wand areas recomputed and brushes without a file dropped count.
      CheckWands();
      if (sameFile)
        FSavedCheck = {true, stamp, ListDigest(FConversion, FMeasurements),
                       !IsMeasurementsText(bytes, FConversion, FMeasurements), readAt};
      return true;
    }

    // A pasted picture gets its file first; Save As saves the measurements.
    if (FFileName.isEmpty()) return SaveImageAs();

    const QString name = FFileName + QStringLiteral(".kmr");
    // The files this save replaces, brush files first, the measurements file last.
    QStringList targets;
    if (ShowProgress)
      for (const Tmeasurement& m : FMeasurements)
        if (m.kind == mkBrush) targets << GetBrushFile(m.x2);
    targets << name;
    if (!PrepareSave(targets)) return false;

    NoPaintScope noPaint(*this, false);
    const std::unique_ptr<TFMessager> messager = ShowProgress ? TFMessager::Open(R_SAVING) : nullptr;
    TBusyCursor busy;
    // The whole file is built before anything runs the event loop.
    const QByteArray bytes = WriteMeasurementsText(FConversion, FMeasurements);
    const TListDigest digest = ListDigest(FConversion, FMeasurements);
    const std::int64_t started = NowNs();
    // Every file is written in full beside its target before any target is
    // replaced, and the set is replaced as a whole (saveset.h): a save that
    // fails or is cut short leaves all the old files.
    TSaveSet staged(FFileName);
    QStringList brushFiles;
    QString error;
    if (ShowProgress) {
      // Events run now and then so the bar moves; user input waits, so
      // nothing changes the list meanwhile (the copy guards it anyway).
      const std::vector<Tmeasurement> list = FMeasurements;
      for (const Tmeasurement& m : list) {
        if (messager) messager->Pace();
        if (m.kind != mkBrush) continue;
        const QString brushFile = GetBrushFile(m.x2);
        const QImage* mask = MaskAt(m.y2);
        QByteArray png;
        if (!EncodeBrushFile(mask ? *mask : QImage(), png)) error = QStringLiteral("the mask could not be encoded");
        if (!error.isEmpty() || !staged.Stage(brushFile, png, error)) {
          FFileError = FormatMsg(R_BRUSHSAVEFAILED, NameOnly(brushFile)) + error;
          return false;
        }
        brushFiles << brushFile;
      }
      if (messager) messager->Pace(true);
    }
    if (!staged.Stage(name, bytes, error) || !staged.Commit(error)) {
      FFileError = FormatMsg(R_MEASSAVEFAILED, NameOnly(name)) + error;
      return false;
    }
    SavedFiles(targets);
    // The file now holds this list's text: the not-saved test needs neither
    // read it nor build the text while both stay as they are.
    FSavedCheck = {true, FileStamp(name), digest, false, started};
    FSavedCheck.Valid = FSavedCheck.Stamp.Exists;
    // The saved measurements use their brush files again.
    for (const QString& f : std::as_const(brushFiles)) TempFiles.removeAll(f);
    // The brush masks are on disk only when they were written.
    if (ShowProgress) FModified = false;
    return true;
  } catch (const std::exception& e) {
    FFileError = QString::fromLocal8Bit(e.what());
    return false;
  }
}

bool TKvoCustomImage::LoadImage(const QString& FileName) {
  FFileError.clear();
  try {
    QImage picture;
    QString incomplete;
    {
      TBusyCursor busy;
      QImageReader::setAllocationLimit(kPictureAllocationLimitMiB);
      QImageReader reader(FileName);
      const TPictureFileCheck check = CheckPictureFile(FileName);
      if (!check.PngChunksFit) {
        FFileError = FormatMsg(R_IMAGEREADFAILED, NameOnly(FileName)) + QStringLiteral("the file is damaged");
        return false;
      }
      picture = reader.read();
      if (picture.isNull()) {
        FFileError = FormatMsg(R_IMAGEREADFAILED, NameOnly(FileName)) + reader.errorString();
        return false;
      }
      // A JPEG cut short decodes with its missing part grey; the user is told.
      if (!check.JpegComplete)
        incomplete = FormatMsg(R_IMAGEINCOMPLETE, NameOnly(FileName));
      if (picture.format() != QImage::Format_ARGB32)
        picture = std::move(picture).convertToFormat(QImage::Format_ARGB32);
      if (picture.isNull()) {
        FFileError = FormatMsg(R_IMAGEREADFAILED, NameOnly(FileName)) + QStringLiteral("not enough memory");
        return false;
      }
    }
    // The picture is in: from here on the control shows the new file. Brush
    // files given up under the old name that its saved measurements still
    // use must stay; the check at destruction only sees the new name.
    RemoveUnusedBrushesFromDelList();
    FFileName = FileName;
    SetPicture(picture);
    FLoaded = true;
    // Undo never reaches back across pictures.
    ResetUndoState();
    // A save of this picture cut short is undone or finished before anything
    // is read, also when the measurements file stays unread.
    QString unfinished;
    switch (RecoverSaveSet(FFileName, unfinished)) {
      case TRecovery::Done:
        unfinished.clear();
        break;
      case TRecovery::Busy:
        // Read all the same; the user is told what may have been missed.
        unfinished = FormatMsg(R_OPENBUSY, NameOnly(FFileName));
        break;
      case TRecovery::Failed:
        unfinished = FormatMsg(R_SAVEUNFINISHED, NameOnly(FFileName)) + unfinished;
        break;
    }
    if (!IsShiftPressed()) LoadSaveMeasurements(true, false);
    for (const QString& before : {unfinished, incomplete})
      if (!before.isEmpty()) FFileError = FFileError.isEmpty() ? before : before + QStringLiteral("\n\n") + FFileError;
    return true;
  } catch (const std::exception& e) {
    FFileError = QString::fromLocal8Bit(e.what());
    return false;
  }
}

bool TKvoCustomImage::MeasurementsNotSaved() const {
  if (FModified) return true;
  const QString name = FFileName + QStringLiteral(".kmr");
  if (FFileName.isEmpty() || !QFileInfo::exists(name)) return NMeasurements() > 0;
  try {
    // While neither the file nor the list changed, the last answer holds.
    // File times advance in clock ticks (two seconds on some file systems):
    // a file changed shortly before the answer was found may have changed
    // again since without its times showing it, so that answer is checked
    // once more.
    const std::int64_t now = NowNs();
    const TFileStamp stamp = FileStamp(name);
    const TListDigest digest = ListDigest(FConversion, FMeasurements);
    const std::int64_t settled = FSavedCheck.Found - kStampSettleNs;
    if (FSavedCheck.Valid && stamp.Exists && FSavedCheck.Stamp == stamp && FSavedCheck.Digest == digest &&
        stamp.Modified < settled && stamp.Changed < settled)
      return FSavedCheck.NotSaved;
    FSavedCheck.Valid = false;
    QByteArray onDisk;
    QString error;
    if (!ReadWholeFile(name, kMaxMeasurementsFileSize, onDisk, error)) return true;
    const bool notSaved = !IsMeasurementsText(onDisk, FConversion, FMeasurements);
    // Not kept for a file replaced while it was read.
    if (stamp.Exists && FileStamp(name) == stamp) FSavedCheck = {true, stamp, digest, notSaved, now};
    return notSaved;
  } catch (const std::exception&) {
    return true;
  }
}

bool TKvoCustomImage::CanClose(const QString& Caption) {
  if (!FLoaded) return true;
  const int buttons = mbYes | mbNo | mbCancel;
  if (FFileName.isEmpty()) {
    const int answer = MessageDlg(R_SAVE1 + Caption + u'?', TMsgDlgType::mtConfirmation, buttons);
    if (answer == mbCancel) return false;
    if (answer != mbYes) return true;
    if (SaveImageAs()) return true;
    if (!FFileError.isEmpty()) ShowWarning(FFileError);
    return false;
  }
  if (!MeasurementsNotSaved()) return true;
  const int answer =
      MessageDlg(R_SAVE2 + NameOnly(FFileName) + u'?', TMsgDlgType::mtConfirmation, buttons);
  if (answer == mbCancel) return false;
  if (answer != mbYes) return true;
  if (SaveMeasurements(true)) return true;
  if (!FFileError.isEmpty()) ShowWarning(FFileError);
  return false;
}

bool TKvoCustomImage::SaveImageAs() {
  FFileError.clear();
  try {
    const QStringList filters = QtFilters(R_SAVEFILTER);
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::SaveFile;
    request.Title = NMeasurements() == 0 ? R_SAVE3 : R_SAVE4;
    request.Filter = filters.join(QStringLiteral(";;"));
    // Overwriting is asked below, once the forced extension is known.
    request.ConfirmOverwrite = false;
    int index = 1;
    request.Directory = FFileName;
    if (!FFileName.isEmpty()) {
      if (const int known = FilterOfExtension(FFileName))
        index = known;
      else
        request.Directory = ChangeExtension(FFileName, QString());
    }
    request.SelectedFilter = filters.value(index - 1);
    const QString chosen = FileDialog(request);
    if (chosen.isEmpty()) return false;

    const QString target = ForceExtension(chosen, static_cast<int>(filters.indexOf(request.SelectedFilter)) + 1);
    if (QFileInfo::exists(target) &&
        MessageDlg(FormatMsg(R_OVERWRITE, NameOnly(target)), TMsgDlgType::mtConfirmation, mbYes | mbCancel) !=
            mbYes)
      return false;

    QString error;
    if (!WritePicture(FPicture, target, error)) {
      FFileError = FormatMsg(R_IMAGESAVEFAILED, NameOnly(target)) + error;
      return false;
    }
    // The old name's saved measurements keep their brush files (see LoadImage).
    if (target != FFileName) RemoveUnusedBrushesFromDelList();
    FFileName = target;
    if (FileSavedAsHook()) FileSavedAsHook()(target);
    return SaveMeasurements(true);
  } catch (const std::exception& e) {
    FFileError = QString::fromLocal8Bit(e.what());
    return false;
  }
}
