// The program's message table: every user-visible text, by name. Texts are
// concatenated with values, so their leading and trailing blanks matter.
#pragma once

#include <QString>

#define KVO_MSG(name, text) inline const QString name = QStringLiteral(text)

// General
KVO_MSG(R_OVERWRITE, "Do you want to overwrite %s?");

// Measurements file, image loading and saving

// Labels and painting

// Hit testing and node editing

// Magic wand, brush and undo

// Export

// Program, settings and document window
