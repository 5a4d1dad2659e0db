// Pictures of the dialogs, drawn in code like the tool pictures.
#pragma once

#include <QImage>

constexpr int kOrientationPictureSize = 48;
constexpr int kPagePictureSize = 24;

// A sheet upright (portrait) or on its side (landscape) with a figure on it,
// 48 x 48, transparent around the sheet. The selected look is a blue sheet
// with a dark edge, the unselected one a pale grey sheet.
QImage DrawOrientationPicture(bool Landscape, bool Selected);

// The pictures of the preferences dialog's page buttons, 24 x 24: 0 the
// general page (a sheet with lines of text), 1 the measurements page (a
// ruler). A null image for any other page.
QImage DrawPagePicture(int Page);
