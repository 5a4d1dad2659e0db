// The brush-file reader: any bytes as a brush file. Read on its own, a mask
// that decodes is written and reads back pixel for pixel; read by the control
// as the file of a brush measurement, the document saves and loads again.
#include "brushfile.h"
#include "fuzzsupport.h"
#include "kvoimage.h"
#include "prompts.h"

#include <QDir>

int FuzzBrushFile(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray bytes = FuzzBytes(Data, Size);
  const QString dir = FuzzWorkDir() + QStringLiteral("/brushfile");
  static const bool made = [&dir] {
    QDir().mkpath(dir);
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(0xFF808080);
    // A bitmap: reading it costs next to nothing beside the brush files.
    return picture.save(dir + QStringLiteral("/photo.bmp"), "BMP");
  }();
  FUZZ_CHECK(made);
  const QString picture = dir + QStringLiteral("/photo.bmp");
  const QString brush = picture + QStringLiteral("1.bsel");
  const QString copy = dir + QStringLiteral("/copy.bsel");

  FUZZ_CHECK(FuzzWriteFile(brush, bytes));
  QImage mask;
  const bool decodes = LoadBrushFile(mask, brush);
  if (decodes) {
    FUZZ_CHECK(mask.format() == QImage::Format_ARGB32);
    FUZZ_CHECK(mask.textKeys().isEmpty());
    FUZZ_CHECK(SaveBrushFile(mask, copy));
    QImage back;
    FUZZ_CHECK(LoadBrushFile(back, copy));
    FUZZ_CHECK(back == mask);
  } else {
    FUZZ_CHECK(mask.isNull());
    // What the control does with a brush file that can't be decoded no longer
    // depends on its bytes (the same reader refused them): an empty mask and
    // a question before the file is replaced. Most inputs can't be decoded;
    // one in 64, chosen by its size, goes on to take that path, and the
    // others end here, fast.
    if (Size % 64 != 63) return 0;
  }

  // The same bytes as the files of a full-size brush and of a cropped one.
  FUZZ_CHECK(FuzzWriteFile(brush, bytes));
  FUZZ_CHECK(FuzzWriteFile(picture + QStringLiteral("2.bsel"), bytes));
  FUZZ_CHECK(FuzzWriteFile(picture + QStringLiteral(".kmr"),
                           "[Main]\nconversion=1\n\n[MS0]\nkind=11\nx2=1\noptions=1\n\n"
                           "[MS1]\nkind=11\nx2=2\nx3=3\ny3=2\noptions=0\n"));
  TempFiles.clear();
  {
    TKvoImage c;
    FUZZ_CHECK_MSG(c.LoadImage(picture), c.FileError());
    FUZZ_CHECK(c.NMeasurements() == 2);
    QImage screen;
    c.GetScreen(screen);
    if (!decodes) {
      // Brush files that could not be read are replaced only when the user agrees.
      FuzzSetAnswer(mbNo);
      FUZZ_CHECK(!c.SaveMeasurements(true) && c.FileError().isEmpty());
      FUZZ_CHECK(FuzzReadFile(brush) == bytes && FuzzReadFile(picture + QStringLiteral("2.bsel")) == bytes);
      FuzzSetAnswer(mbYes);
    }
    const bool saved = c.SaveMeasurements(true);
    FuzzSetAnswer(mbOK);
    FUZZ_CHECK_MSG(saved, c.FileError());
  }
  TKvoImage d;
  FUZZ_CHECK_MSG(d.LoadImage(picture), d.FileError());
  FUZZ_CHECK(d.FileError().isEmpty());
  FUZZ_CHECK(d.NMeasurements() == 2);
  FUZZ_CHECK(!d.MeasurementsNotSaved());
  return 0;
}
