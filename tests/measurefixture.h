// A window holding one measurement of every kind, and the small helpers the
// tests of the measurement commands share.
#pragma once

#include "dialoganswers.h"
#include "formfixture.h"

using TList = std::vector<Tmeasurement>;
using TKinds = QList<int>;
Q_DECLARE_METATYPE(TList)
Q_DECLARE_METATYPE(long double)

constexpr TColor clBlack = 0x000000, clRed = 0x0000FF, clBlue = 0xFF0000;

// The kinds of the fixture, in list order.
inline const TKinds kEveryKind = {mkLine, mkAngle,     mkPolygon, mkEllipse, mkFreeForm,
                                  mkArc,  mkMagicWand, mkCounter, mkBrush};
enum { iLine, iAngle, iPolygon, iEllipse, iFreeForm, iArc, iWand, iCounter, iBrush };

inline Tmeasurement Record(int Kind) {
  Tmeasurement m;
  m.kind = Kind;
  m.color = clBlack;
  m.linewidth = 2;
  return m;
}

inline Tmeasurement Line(int X1, int Y1, int X2, int Y2) { return LineRecord(X1, Y1, X2, Y2, 2, clBlack); }

inline Tmeasurement Shape(int Kind, const QString& Data) {
  Tmeasurement m = Record(Kind);
  m.data = Data;
  GetPolMeasure(m, false);
  return m;
}

inline Tmeasurement Ellipse(int X1, int Y1, int X2, int Y2, long double Rotation) {
  Tmeasurement m = Record(mkEllipse);
  m.x1 = X1;
  m.y1 = Y1;
  m.x2 = X2;
  m.y2 = Y2;
  m.rotation = Rotation;
  GetEliMeasure(m);
  return m;
}

inline Tmeasurement Counter(int X, int Y, int Series) {
  Tmeasurement m = Record(mkCounter);
  m.x1 = X;
  m.y1 = Y;
  m.x2 = Series;
  return m;
}

inline TKinds Kinds(const TKvoImage* C) {
  TKinds k;
  for (const Tmeasurement& m : C->Measurements()) k << m.kind;
  return k;
}

// Chooses a menu command as the user does: its menu opens first.
inline void Run(TImageForm* Form, const char* Name) {
  Form->RefreshMenuStates();
  Act(Form, Name)->trigger();
}

// A document window holding one measurement of every kind, for the tests of
// the commands that act on them. Each test program owns one and calls its
// steps from its own initTestCase/init/cleanup.
class TEveryKindWindow : public TFormFixture {
 public:
  void Init() { TFormFixture::Init(700, 600); }

  // The shown window, its panel open, with kEveryKind in that order.
  TImageForm* Window() {
    // A grey picture with a white square for the wand.
    QImage picture = SolidImage(200, 150, 0xFF808080);
    for (int y = 100; y < 120; ++y)
      for (int x = 150; x < 170; ++x) picture.setPixel(x, y, 0xFFFFFFFF);
    TImageForm* f = ShowWindow(picture);
    TKvoImage* c = f->Image();

    c->AddMeasurement(Line(10, 10, 60, 10));
    Tmeasurement angle = Record(mkAngle);
    angle.x1 = 10, angle.y1 = 40, angle.x2 = 30, angle.y2 = 40, angle.x3 = 30, angle.y3 = 20;
    angle.measure = GetAngleMeasure(angle);
    c->AddMeasurement(angle);
    c->AddMeasurement(Shape(mkPolygon, QStringLiteral("#20@60#80@60#80@100")));
    c->AddMeasurement(Ellipse(30, 30, 70, 50, 12.34L));
    c->AddMeasurement(Shape(mkFreeForm, QStringLiteral("#100@10#120@15#130@40#110@50")));
    Tmeasurement arc = Record(mkArc);
    arc.x1 = 16, arc.y1 = 2, arc.x2 = 18, arc.y2 = 16, arc.x3 = 2, arc.y3 = 4;
    if (!GetArcMeasure(arc)) return nullptr;
    c->AddMeasurement(arc);
    Tmeasurement wand = Record(mkMagicWand);
    wand.x1 = 155, wand.y1 = 105, wand.x2 = 10, wand.color = clRed, wand.linewidth = 128;
    if (!c->AddWandMeasure(wand, false, true)) return nullptr;
    c->AddMeasurement(Counter(5, 5, 1));
    c->SetWandColor(clBlue);
    const int brush = c->AddBrush(40, 120);
    c->EditBrush(40, 120, brush, 9, false, false);
    c->MeasureSelection(brush);
    if (Kinds(c) != kEveryKind) return nullptr;

    f->refreshML();
    return Exposed(f);
  }
};

// Selects exactly Rows by clicking (Ctrl-click for the further ones).
inline void Select(TImageForm* F, const QList<int>& Rows) {
  QAbstractItemView* ml = List(F);
  ml->selectionModel()->clear();
  bool first = true;
  for (const int row : Rows) {
    const QModelIndex i = ml->model()->index(row, 0);
    ml->scrollTo(i);
    QTest::mouseClick(ml->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                      ml->visualRect(i).center());
    first = false;
  }
}

// Clicks one of the buttons above the list.
inline void Press(TImageForm* F, const char* Button) {
  QTest::mouseClick(F->findChild<QToolButton*>(QLatin1String(Button)), Qt::LeftButton);
}
