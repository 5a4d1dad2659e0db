// The fixture of the tests that drive document windows: the settings file in
// a private folder, a fresh main form with fresh preferences around each
// test, and the small helpers that find and click the window's parts.
#pragma once

#include "dialogframe.h"
#include "imageform.h"
#include "kvoimage.h"
#include "mainform.h"
#include "settings.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QToolButton>
#include <QtTest>

inline QAction* Act(QObject* Form, const char* Name) { return Form->findChild<QAction*>(QLatin1String(Name)); }

inline QAbstractItemView* List(TImageForm* F) { return F->findChild<QAbstractItemView*>("ML"); }

// Clicks row Row of the measurement list (with Mods held).
inline void ClickItem(TImageForm* F, int Row, Qt::KeyboardModifiers Mods = {}) {
  QAbstractItemView* ml = List(F);
  QTest::mouseClick(ml->viewport(), Qt::LeftButton, Mods, ml->visualRect(ml->model()->index(Row, 0)).center());
}

// Chooses the tool Code by its button.
inline void Tool(TImageForm* F, int Code) {
  QTest::mouseClick(F->findChild<QToolButton*>(QStringLiteral("T%1").arg(Code)), Qt::LeftButton);
}

inline Tmeasurement M(TImageForm* F, int Index) {
  Tmeasurement m;
  F->Image()->GetMeasurement(m, Index);
  return m;
}

// Each test program owns one and calls its steps from its own
// initTestCase/cleanupTestCase/init/cleanup.
class TFormFixture : public TTestFolder {
 public:
  // Fresh preferences and a main form that reads no settings file; document
  // windows open Width x Height, without the right pane, and closing the
  // last one does not end the test program.
  void Init(int Width, int Height) {
    SetProgramArguments({QStringLiteral("kalvoroim"), SettingsFile()});
    QFile::remove(SettingsFile());
    ImagePrefs = TImagePrefs{};
    FMain = new TMainForm();
    ImagePrefs.Width = Width;
    ImagePrefs.Height = Height;
    ShowRightPane = false;
    TImageForm::SetTerminateHandler([] {});
  }
  void Cleanup() {
    DeleteMain();
    TImageForm::SetTerminateHandler({});
    SetDialogHandler({});
    ImagePrefs = TImagePrefs{};
  }

  TMainForm* Main() const { return FMain; }
  // As the program ends: every window closes and the settings are written.
  void DeleteMain() {
    delete FMain;
    FMain = nullptr;
  }
  QString SettingsFile() const { return FilePath(QStringLiteral("kalvoroim.cfg")); }

  // The first document window, shown, with Picture (unless null) loaded.
  TImageForm* ShowWindow(const QImage& Picture = QImage()) {
    FMain->FormShow();
    TImageForm* f = TImageForm::DocumentWindows().constFirst();
    if (!Picture.isNull()) {
      f->Image()->SetPicture(Picture);
      f->Image()->SetLoaded(true);
    }
    return f;
  }
  // F once on screen, its measurement list opened first when WithList; null
  // when it never shows.
  static TImageForm* Exposed(TImageForm* F, bool WithList = true) {
    if (WithList) F->VMmnuClick();
    return QTest::qWaitForWindowExposed(F) ? F : nullptr;
  }

 private:
  TMainForm* FMain = nullptr;
};
