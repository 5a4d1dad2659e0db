// Small utilities shared across the program: point-list text, value text,
// file-name extensions, keyboard state and swaps.
#pragma once

#include "global.h"

#include <Qt>
#include <functional>
#include <locale.h>

// Point-list text: "#x@y" per vertex, e.g. #10@20#-3@7.
QString AddDataPoint(const QString& S, std::int32_t X, std::int32_t Y);
// The same in place: no copy of the text while S is not shared.
void AppendDataPoint(QString& S, std::int32_t X, std::int32_t Y);
QString SetDataFromPoints(const dparray& Points);
// Parses point-list text. Returns false, leaving Points as it was, for text
// without vertices or text that breaks the form; never throws.
bool GetDataPoints(const QString& S, dparray& Points);

// The text of a value as the user sees it: ImagePrefs.Decimals digits after
// the point, trailing zeros and a trailing point dropped.
QString GetStrNumber(long double V);
// The same with an explicit number of decimals.
QString GetStrNumberDecimals(long double V, int Decimals);

// Formats in the C locale while it lives: printf follows LC_NUMERIC, which
// QApplication takes from the environment, and value texts always use ".".
class TCNumericScope {
 public:
  TCNumericScope();
  ~TCNumericScope();
  TCNumericScope(const TCNumericScope&) = delete;
  TCNumericScope& operator=(const TCNumericScope&) = delete;

 private:
  locale_t FOld = static_cast<locale_t>(nullptr);
};

// The extension of a file name (not of a folder on its path), with its dot;
// empty when it has none.
QString ExtensionOf(const QString& FileName);
// FileName with its extension replaced by Ext (with its dot; empty drops
// it), or with Ext added when it has none.
QString ChangeExtension(const QString& FileName, const QString& Ext);

// Keyboard modifiers held right now. Tests replace the source with
// SetKeyStateSource; by default the window system is asked.
bool IsShiftPressed();
bool IsControlPressed();
bool IsAltPressed();
void SetKeyStateSource(std::function<Qt::KeyboardModifiers()> Source);
// While it lives, the modifier keys read as they were when it was made, so
// every step of one command sees the same Shift and Ctrl.
class TKeyStateScope {
 public:
  TKeyStateScope();
  ~TKeyStateScope();
  TKeyStateScope(const TKeyStateScope&) = delete;
  TKeyStateScope& operator=(const TKeyStateScope&) = delete;

 private:
  std::function<Qt::KeyboardModifiers()> FOld;
};

void Swap(std::int32_t& A, std::int32_t& B);
void Swap(long double& A, long double& B);
void Swap(QPoint& A, QPoint& B);
