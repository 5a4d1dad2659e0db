// What a save checks before it replaces the picture's files, and what it
// notes afterwards.
#include "kvoimage.h"

#include "messages.h"
#include "prompts.h"
#include "saveset.h"

#include <QFileInfo>

bool TKvoCustomImage::PrepareSave(const QStringList& Targets) {
  QString error;
  switch (RecoverSaveSet(FFileName, error)) {
    case TRecovery::Done:
      break;
    case TRecovery::Busy:
      FFileError = FormatMsg(R_SAVEBUSY, QFileInfo(FFileName).fileName());
      return false;
    case TRecovery::Failed:
      FFileError = FormatMsg(R_SAVEUNFINISHED, QFileInfo(FFileName).fileName()) + error;
      return false;
  }
  // A link in the picture's folder may lead anywhere; the program never
  // writes through one on its own.
  for (const QString& t : Targets) {
    if (QFileInfo(t).isSymLink()) {
      FFileError = FormatMsg(R_SAVELINK, t);
      return false;
    }
  }
  QStringList unread;
  for (const QString& t : Targets) {
    const QFileInfo info(t);
    if (FUnreadFiles.contains(t) && !unread.contains(t) && info.exists() && info.isFile()) unread << t;
  }
  if (unread.isEmpty()) return true;
  if (FAutoSaving && FKeepUnreadFiles) return false;
  if (MessageDlg(FormatMsg(R_REPLACEUNREAD, unread.join(u'\n')), TMsgDlgType::mtConfirmation, mbYes | mbNo,
                 mbNo) != mbYes) {
    FKeepUnreadFiles = true;
    return false;
  }
  return true;
}

void TKvoCustomImage::SavedFiles(const QStringList& Targets) {
  for (const QString& t : Targets) FUnreadFiles.removeAll(t);
  FKeepUnreadFiles = false;
}
