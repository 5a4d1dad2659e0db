/*
 * Builds the About box: the name and version in fixed Sans fonts, and a blue underlined label that
 * works as a link. A QLabel has no click signal, so an event hook watches the label and opens the
 * maker's page through GoKalvoroClick. The period of 1000 ms and AlsoMaximized true go to the
 * shared dialog frame.
 */
#include "about.h"

#include "appversion.h"
#include "eventhook.h"
#include "messages.h"
#include "opener.h"
#include "ui_app_about.h"

#include <QEvent>
#include <QMouseEvent>

TFAbout::TFAbout(QWidget* Owner) : TKvoDialog(Owner, 1000, true), ui(new Ui::FAbout) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QFont nameFont(QStringLiteral("Sans"));
  nameFont.setPixelSize(13);
  nameFont.setBold(true);
  ui->Label1->setFont(nameFont);
  QFont textFont(QStringLiteral("Sans"));
  textFont.setPixelSize(12);
  ui->Label2->setFont(textFont);
  QFont linkFont = textFont;
  linkFont.setUnderline(true);
  ui->GoKalvoro->setFont(linkFont);
  ui->GoKalvoro->setStyleSheet(QStringLiteral("QLabel#GoKalvoro { color: blue; }"));
  ui->GoKalvoro->setText(QStringLiteral(KVO_MAKER_NAME));
  ui->GoKalvoro->setToolTip(QStringLiteral(KVO_MAKER_URL));
  // The hook returns false for every event, so the label still handles each event itself. Only the
  // release of the left button opens the page; a press alone does nothing.
  HookEvents(ui->GoKalvoro, [this](QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      GoKalvoroClick();
    return false;
  });

  connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  // With the button hidden, only the close box or Escape ends the dialog, both through QDialog's
  // reject.
  ui->CloseBtn->hide();
  ui->Label1->setText(QStringLiteral(KVO_APP_NAME));
  setWindowTitle(R_ABOUT + QStringLiteral(KVO_APP_NAME));
  ui->Label2->setText(R_VERSION + QStringLiteral(KVO_APP_VERSION));
}

TFAbout::~TFAbout() = default;

void TFAbout::GoKalvoroClick() { OpenURLOrTell(QUrl(QStringLiteral(KVO_MAKER_URL))); }
