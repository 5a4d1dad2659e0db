/*
 * Shows the rendered picture on a page box shaped like the printer's printable page. The
 * constructor hooks the box's paint events, wires the scale bar and buttons, and sizes and centres
 * the window. adjustSize and PBPaint each recompute the layout from the window, the top panel, the
 * button height, the printer's page and the scale, so a resize, a scale change or a new page setup
 * all reach the box.
 */
#include "printpreview.h"

#include "eventhook.h"
#include "pagesetup.h"
#include "printer.h"
#include "printpicture.h"
#include "prompts.h"
#include "settings.h"
#include "ui_app_printpreview.h"

#include <QEvent>
#include <QPainter>
#include <QPrinter>
#include <utility>

QString Titu;

TFPrintPreview::TFPrintPreview(QWidget* Owner, const QImage& PreviewImage)
    : TKvoDialog(Owner), ui(new Ui::FPrintPreview), FPreviewImage(PreviewImage) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // The box's paint events are drawn by PBPaint; other event types return false.
  HookEvents(ui->PB, [this](QEvent* Event) {
    if (Event->type() != QEvent::Paint) return false;
    PBPaint();
    return true;
  });
  connect(ui->scaleTrack, &QScrollBar::valueChanged, this, &TFPrintPreview::scaleTrackChange);
  connect(ui->Setup, &QPushButton::clicked, this, &TFPrintPreview::SetupClick);
  connect(ui->OKBtn, &QPushButton::clicked, this, &TFPrintPreview::OKBtnClick);
  connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  LayoutButtonsFromRight({ui->OKBtn, ui->CancelBtn});

  int w = 450, h = 600;
  const QSize page = PrintablePage(Printer());
  if (page.width() > page.height()) std::swap(w, h);
  resize(w, h);
  const QSize screen = ScreenSize();
  move((screen.width() - w) / 2, (screen.height() - h) / 2);
  // Lays the page box out for the starting size.
  adjustSize();
}

TFPrintPreview::~TFPrintPreview() = default;

void TFPrintPreview::resizeEvent(QResizeEvent* Event) {
  TKvoDialog::resizeEvent(Event);
  // Every resize lays the page box out again.
  adjustSize();
}

void TFPrintPreview::adjustSize() {
  ui->TopPanel->setGeometry(0, 0, width(), ui->TopPanel->height());
  const TPreviewLayout l = PreviewLayout(size(), ui->TopPanel->height(), ui->OKBtn->height(),
                                         PrintablePage(Printer()), FPreviewImage.size(), ui->scaleTrack->value());
  // No room or no page: no box at all.
  ui->PB->setVisible(!l.PageBox.isEmpty());
  if (!l.PageBox.isEmpty()) ui->PB->setGeometry(l.PageBox);
  ui->PB->update();
}

void TFPrintPreview::PBPaint() {
  // The layout is computed again instead of stored, so the picture rectangle follows the current
  // scale bar and page.
  const TPreviewLayout l = PreviewLayout(size(), ui->TopPanel->height(), ui->OKBtn->height(),
                                         PrintablePage(Printer()), FPreviewImage.size(), ui->scaleTrack->value());
  QPainter canvas(ui->PB);
  const QRect box = ui->PB->rect();
  canvas.fillRect(box, Qt::white);
  if (!l.ImageRect.isEmpty()) {
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(l.ImageRect, FPreviewImage);
  }
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
  // Drawn one pixel in, because QRect's right and bottom edges are inclusive.
  canvas.drawRect(box.adjusted(0, 0, -1, -1));
}

// Only a repaint is needed, since the page box's size doesn't depend on the scale.
void TFPrintPreview::scaleTrackChange() { ui->PB->update(); }

void TFPrintPreview::SetupClick() {
  if (RunPageSetup(this)) adjustSize();
}

void TFPrintPreview::OKBtnClick() {
  const int scale = ui->scaleTrack->value();
  const QSize image = FPreviewImage.size();
  QString error;
  // Scale and image size are read before the call, so Place depends only on the page that
  // PrintPicture passes in.
  if (!PrintPicture(Printer(), Titu, FPreviewImage,
                    [&](const QSize& Page) { return PreviewPrintRect(Page, image, scale); }, error)) {
    MessageDlg(error, TMsgDlgType::mtWarning, mbOK);
    return;
  }
  accept();
}
