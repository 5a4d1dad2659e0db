/*
 * Defines the shared preferences and the list of files to delete at exit.
 */
#include "global.h"

TImagePrefs ImagePrefs;
QStringList TempFiles;
