// The per-user settings file (preferences and recent files) and the
// recent-files list.
#pragma once

#include "global.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

// Recent files, most recent first; at most five after every addition.
extern QStringList FHis;
// New document windows show the measurements panel when set.
extern bool ShowRightPane;

// Remembers the command line (program name first) that decides where the
// settings file lives. Called once by main(); tests call it to point the
// program at a file of their own.
void SetProgramArguments(const QStringList& Arguments);

// Exactly one argument: that path, unchanged. Otherwise XDG_CONFIG_HOME (or
// ~/.config/) followed by the executable's name and ".cfg".
QString SettingsFilePath(const QStringList& Arguments);

// True when Bytes could be a settings file: INI text without NUL bytes whose
// non-blank lines are sections, comments or key=value pairs. An image named
// on the command line by mistake fails this test and is never written over.
bool LooksLikeSettingsFile(const QByteArray& Bytes);

// Load = true reads the file into ImagePrefs, ShowRightPane and FHis (missing
// or unreadable values take their defaults; values outside the ranges of the
// preferences dialog are clamped). Load = false writes them atomically and
// returns false, with a note on standard error, when that fails.
bool LoadSaveSettings(bool Load);
// Why the last write of the settings file failed; empty after a success.
QString SettingsWriteError();
// The settings file's full name, as LoadSaveSettings uses it.
QString SettingsFilePath();
// Writes the settings file after the user changed a preference; a failed
// write is shown with its reason (what changed still applies to this run).
void SavePreferencesOrWarn();

// Puts FileName at the top of FHis (moving it there when listed) and trims
// the list to five entries. A name holding a line break is not remembered.
void AddFileOpened(const QString& FileName);
// Removes the first entry equal to FileName.
void RemoveFileOpened(const QString& FileName);

// The part of a file name after its last "/" (empty when it ends with one).
QString GetFNameCaption(const QString& FileName);

// The primary screen's size; 0 x 0 without a screen.
QSize ScreenSize();

// Modified := the time of the last change of the file's data, Changed := the
// last change of its status; both local times. False, leaving both alone,
// when the file's status can't be read.
bool GetCreationTime(const QString& FileName, QDateTime& Modified, QDateTime& Changed);
