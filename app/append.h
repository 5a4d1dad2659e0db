// The question asked before measurements are exported into a file that
// exists: append to it, overwrite it, or cancel.
#pragma once

#include "dialogframe.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace Ui {
class FAppend;
}

class QLabel;
class QPushButton;

// The answer of the last append-or-overwrite dialog: 0 cancel, 1 append,
// 2 overwrite; 1 at program start, kept from one export to the next.
extern std::int32_t FileOperationDefault;

class TFAppend : public TKvoDialog {
  Q_OBJECT

 public:
  explicit TFAppend(QWidget* Parent = nullptr);
  ~TFAppend() override;

  QLabel* Label1() const;
  QPushButton* appendbtn() const;
  QPushButton* overwritebtn() const;
  QPushButton* cancelbtn() const;

  void appendbtnClick();
  void overwritebtnClick();
  void cancelbtnClick();

  // Escape and the close box give no answer of their own: they cancel.
  void reject() override;

 private:
  std::unique_ptr<Ui::FAppend> ui;
};

// 2 when no file FileName exists; otherwise the user's answer in
// TFAppend (0 cancel, 1 append, 2 overwrite), also kept in
// FileOperationDefault.
std::int32_t FileAction(const QString& FileName);
