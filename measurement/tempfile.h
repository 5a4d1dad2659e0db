// Temporary files for exports and reports.
#pragma once

#include <QString>

// Creates a new, empty file with a random name and the extension Ext (with
// its dot, e.g. ".png") in the system's temporary folder, readable by the
// user only, and returns its full name; the empty text when no file could be
// created. The file is created exclusively, so nobody else can have placed
// it. A caller that keeps the file lists it in TempFiles.
QString GetTempFile(const QString& Ext);
// The folder GetTempFile creates its files in, as the user named it (for
// messages; a folder that doesn't exist is named too).
QString TempFolder();
