// The program's message table: every user-visible text, by name. Texts are
// concatenated with values, so their leading and trailing blanks matter.
#pragma once

#include <QString>

// Each name becomes an inline variable, so every file including the header shares one object per
// text. %s is not a QString::arg marker (those are %1, %2), so arg() alone leaves it in place.
#define KVO_MSG(name, text) inline const QString name = QStringLiteral(text)

// General
KVO_MSG(R_OVERWRITE, "Do you want to overwrite %s?");

// Measurements file, image loading and saving
KVO_MSG(R_SAVING, "Saving Measurements");
// Ends with a blank, so text joined after it stays one word apart.
KVO_MSG(R_SAVE1, "Do you Want to Save ");
KVO_MSG(R_SAVE2, "Do you Want to Save the Measurement/s for ");
KVO_MSG(R_SAVE3, "Save Image As");
KVO_MSG(R_SAVE4, "Save Image and Measurements As");
// Alternates a description and its pattern list, separated by "|", with ";" between patterns in
// one list: three entries here.
KVO_MSG(R_SAVEFILTER,
        "Portable Network Graphic (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|JPEG Image (*.jpeg;*.jpg;*.jpe)|"
        "*.jpeg;*.jpg;*.jpe");
// %s takes the file's name. The closing newline puts a reason joined after the text on its own
// line, as in the other texts ending with ":\n".
KVO_MSG(R_IMAGEREADFAILED, "The image %s could not be read:\n");
// A complete sentence with no closing newline; no reason is joined after it.
KVO_MSG(R_IMAGEINCOMPLETE, "The image file %s is incomplete: part of the picture is missing.");
KVO_MSG(R_IMAGESAVEFAILED, "The image could not be saved as %s:\n");
KVO_MSG(R_MEASREADFAILED, "The measurements file %s could not be read:\n");
KVO_MSG(R_MEASSAVEFAILED, "The measurements could not be saved to %s:\n");
KVO_MSG(R_BRUSHSAVEFAILED, "The selection file %s could not be saved:\n");
// Starts in lower case with no closing stop: a reason joined after another text, not a sentence of
// its own.
KVO_MSG(R_MEASNOSECTION, "nothing in it can be read as measurements");
KVO_MSG(R_SAVELINK, "%s is a symbolic link. It is neither followed nor replaced, so nothing was saved.");
// %s stands on its own lines, between a newline and a blank line, so a list of file names set into
// it stays apart from the question.
KVO_MSG(R_REPLACEUNREAD,
        "These files could not be read when the picture was opened:\n%s\n\n"
        "Saving replaces them with what is shown now. Replace them?");
// Another text ending in ":\n", so the reason for the unfinished save follows on its own line.
KVO_MSG(R_SAVEUNFINISHED, "An interrupted save of the measurements of %s could not be finished or undone:\n");
KVO_MSG(R_SAVEBUSY,
        "Another instance of the program is saving measurements in the folder of %s. Nothing was saved; save "
        "again once it has finished.");
// Reports a busy folder at open time; the save-time case has its own text.
KVO_MSG(R_OPENBUSY,
        "Another instance of the program was saving measurements in the folder of %s while it was opened. If they "
        "were this picture's, open it again once that save has finished.");

// Labels and painting
KVO_MSG(R_LINE, "Line ");
KVO_MSG(R_ANGLE, "Angle ");
// The degree sign lies outside ASCII, so the text depends on the compiler reading this file in the
// encoding it is stored in.
KVO_MSG(R_DEGREE, "°");
KVO_MSG(R_POL, "Polygon ");
// Ends with ": " rather than a bare blank, unlike the other labels here.
KVO_MSG(R_FREEFORM, "Free Form: ");
KVO_MSG(R_ELI, "Ellipse ");
KVO_MSG(R_ARC, "Arc ");
KVO_MSG(R_WAND, "M.Wand ");
KVO_MSG(R_BRUSH, "Selection ");
KVO_MSG(R_COUNTER, "Counter ");

// Hit testing and node editing
KVO_MSG(R_CANNOTDELPOL, "Cannot delete this point without deleting the measurement!");

// Magic wand, brush and undo
KVO_MSG(R_WANDFAILURE, "The tolerance is too low, no pixels were selected");
KVO_MSG(R_RESTAWAND, "Restoring Measurements");
KVO_MSG(R_BRUSHUNREADABLE, "These selection brush files could not be read, their selections are empty:\n%s");

// Export
KVO_MSG(R_FF, "Free Form ");
KVO_MSG(R_CONVERSION, "Conversion Factor: ");
// Six comma-separated column names, in the order of the HTML table header row.
KVO_MSG(R_CSV_HEADER, "Name,Length/Perimeter,Area,Angle,Center X, Center Y");
// A CSS style block wrapped in an HTML comment; it defines the header1 class that the header row
// uses, and the center class.
KVO_MSG(R_HEADER1,
        "<style type=\"text/css\"><!-- .header1 { font-family: Arial, Helvetica, sans-serif; font-weight: bold; "
        "background-color: #CCCCCC;text-align: center;} .center { text-align: center;}--></style>");
// One HTML table row with six cells, using the header1 class.
KVO_MSG(R_HTML_HEADER,
        "<tr class=header1><td>Name</td><td>Length/Perimeter</td><td>Area</td><td>Angle</td><td>Center X</td>"
        "<td>Center Y</td></tr>");

// Program, settings and document window
KVO_MSG(R_UNTITLED, "untitled");
KVO_MSG(R_U, "d");
// %s takes the name of the missing file.
KVO_MSG(R_FILENOTFOUND, "%s is missing");
KVO_MSG(R_NOTSETTINGS,
        "%s is not a settings file. The default settings are used and the file is left unchanged.");
KVO_MSG(R_MSEL, "Selection Tool");
KVO_MSG(R_MLINE, "Line Measurement Tool");
KVO_MSG(R_MANGLE, "Angle Measurement Tool");
KVO_MSG(R_MPOL, "Polygon Measurement Tool");
KVO_MSG(R_MFREEFORM, "Free Form Tool");
KVO_MSG(R_MELI, "Ellipse Tool");
KVO_MSG(R_MARC, "Arc Tool");
KVO_MSG(R_MMAGICWAND, "Magic Wand Tool");
KVO_MSG(R_MBRUSH, "Selection Brush Tool");
KVO_MSG(R_MMCOUNTER, "Counter Tool");
KVO_MSG(R_MPALM, "Pan Tool");
// Starts with a blank and is bracketed, to follow a tool's name on one line.
KVO_MSG(R_DRAW1, " [Click and release the mouse button]");
KVO_MSG(R_DRAW2, " [Click and drag the mouse]");
KVO_MSG(R_SELTOOLCOLOR, "Line Color");
KVO_MSG(R_CONVERTTOMASKHINT, "Convert the selected Magic Wand selection into a Brush Tool Selection");
KVO_MSG(R_MLEDIT, "Edit");
KVO_MSG(R_MLDEL, "Delete");
KVO_MSG(R_MLVIEW, "Show/Hide");
KVO_MSG(R_DETAILPANE, "Show Detail Panel");
KVO_MSG(R_SELCOLOR, "Selection Color");
KVO_MSG(R_COPYIMAGE, "Copy Image");
KVO_MSG(R_UNDO, "Undo");
KVO_MSG(R_GRAPHIC, "Graphic ");
// The first entry lists every pattern, with upper-case copies for case-sensitive matching, and the
// last one takes all files. The adjacent pieces join with nothing between them, so a break inside
// a pattern does not change the text.
KVO_MSG(R_OPENFILTER,
        "(*.png;*.xpm;*.bmp;*.cur;*.ico;*.icns;*.jpeg;*.jpg;*.jpe;*.jfif;*.tif;*.tiff;*.gif;*.pbm;*"
        ".pgm;*.ppm)|*.png;*.xpm;*.bmp;*.cur;*.ico;*.icns;*.jpeg;*.jpg;*.jpe;*.jfif;*.tif;*.tiff;*."
        "gif;*.pbm;*.pgm;*.ppm;*.PNG;*.XPM;*.BMP;*.CUR;*.ICO;*.ICNS;*.JPEG;*.JPG;*.JPE;*.JFIF;*.TIF"
        ";*.TIFF;*.GIF;*.PBM;*.PGM;*.PPM|Portable Network Graphic (*.png)|*.png;*.PNG|Pixmap (*.xpm"
        ")|*.xpm;*.XPM|Bitmaps (*.bmp)|*.bmp;*.BMP|Cursor (*.cur)|*.cur;*.CUR|Icon (*.ico)|*.ico;*."
        "ICO|Mac OS X Icon (*.icns)|*.icns;*.ICNS|JPEG Image (*.jpeg;*.JPG;*.jpe;*.jfif)|*.jpeg;*.j"
        "pg;*.jpe;*.jfif;*.JPEG;*.JPG;*.JPE;*.JFIF|Tagged Image File Format (*.tif;*.tiff)|*.tif;*."
        "tiff;*.TIF;*.TIFF|Graphics Interchange Format (*.gif)|*.gif;*.GIF|Portable PixMap (*.pbm;*"
        ".pgm;*.ppm)|*.pbm;*.pgm;*.ppm;*.PBM;*.PGM;*.PPM|All files (*)|*");

// Measurement list and information panel
KVO_MSG(R_L, "Length: ");
// Leading blank, so this label can follow a length value on the same line.
KVO_MSG(R_A, " Area: ");
KVO_MSG(R_PERI, "Perimeter: ");
KVO_MSG(R_RADIUS, "Radius: ");
KVO_MSG(R_ANGLE2, " Angle: ");
KVO_MSG(R_X, "X: ");
KVO_MSG(R_Y, " Y: ");
KVO_MSG(R_COUNTERSERIES, " S ");
KVO_MSG(R_PIXELS, " pixels");
KVO_MSG(R_ER, "Radius: ");
KVO_MSG(R_EMAR, "MajorRadius: ");
KVO_MSG(R_EMIR, "Minor Radius: ");
KVO_MSG(R_ROTA, "Rotation: ");
KVO_MSG(R_CENTERX, "Center X: ");
KVO_MSG(R_CENTERY, " Center Y: ");
KVO_MSG(R_COUNTERNUMBER, "# Counters: ");
KVO_MSG(R_COUNTERSERIES2, "Series: ");
KVO_MSG(R_REDO, "Redo");

// Zoom, magnifier, colour balance and the conversion label
KVO_MSG(R_LUT, "Color Balance will not change the image, only its display");
KVO_MSG(R_LB, "Brightness: ");
KVO_MSG(R_LC, "Contrast: ");
KVO_MSG(R_LG, "Gamma: ");
KVO_MSG(R_CV, "CV: ");
// Two leading blanks keep it apart from the CV value before it.
KVO_MSG(R_GCV, "  DCV: ");
KVO_MSG(R_CPHINT, "CV = Conversion Factor   DCV = Default Conversion Factor");

// Measurement commands and the conversion-factor dialogs
KVO_MSG(R_DELETE_M1, "Do you want to Delete the selected Measurement?");
KVO_MSG(R_DELETE_M, "Do you want to Delete the selected Measurements?");
// The newline puts the note about undo on a second line.
KVO_MSG(R_DELETE_MA, "Do you want to Delete all Measurements?\n(this function has no Undo)");
KVO_MSG(R_SELECT1, "Select at least one measurement!");
KVO_MSG(R_NOEDIT,
        "The Magic Wand & Selection Brush Tools are edited using its toolbars, on the top of the image");
KVO_MSG(R_NOSERIES, "There are no Counter Series in this image!");
KVO_MSG(R_MMSELBRUSH, "Selection Brush Tool");
KVO_MSG(R_SETC, "Set the Conversion Factor by entering the real length of the selected Line");
KVO_MSG(R_CFFOR, "Conversion Factor for \"");
// %s takes the line's length in pixels; the request follows on its own line.
KVO_MSG(R_CONVLINE, "The selected line is %s pixels long.\nEnter its equivalence in real world units:");
KVO_MSG(R_WRONGNUMBER, "The number that you entered is invalid!");

// Preferences, About and Help
KVO_MSG(R_PAGE, "Preferences: Page ");
KVO_MSG(R_PREF_SET, "Preferences will be set and applied to the current image");
KVO_MSG(R_PREF_APPLY, "Do you want to apply the Preferences to this image?");
KVO_MSG(R_SELECTCOLOR, "Select Color");
KVO_MSG(R_ABOUT, "About ");
KVO_MSG(R_VERSION, "Version ");
// Another ":\n" text: %s takes the file and the reason follows below it.
KVO_MSG(R_PREFSNOTSAVED, "The preferences could not be saved to %s:\n");
KVO_MSG(R_HELPNOTWRITTEN, "The help page could not be prepared:\n");
// The desktop has no program for a page or report handed to it.
KVO_MSG(R_NOOPENER, "No program was found to open\n%s\nYou can open it by hand.");

// Printing, print preview and page setup
KVO_MSG(R_PRINTPREVIEW, "Print Preview");
KVO_MSG(R_NOTHINGTOPRINT, "There is no picture to print.");
// Names both ways to get printing going: a printer chosen in Page Setup, or printing to a file.
KVO_MSG(R_PRINTNOTSTARTED,
        "Printing could not start: no printer is ready and no output file was chosen, or the output file "
        "can't be written. Choose a printer in Page Setup, or print to a file from the Print dialog.");
KVO_MSG(R_PRINTFAILED, "Printing failed: the page may not have been printed.");
// Reasons after R_PRINTFAILED when printing to a file.
KVO_MSG(R_PRINTINCOMPLETE, "The printed document came out incomplete (is the disk full?).");
// %s takes the output file; the reason follows after the newline.
KVO_MSG(R_PRINTNOTSAVED, "The printed document could not be saved to %s:\n");

// Tools and the mouse; the magic-wand and brush tool bars
KVO_MSG(R_PRESSSHIFTL, " [Press Shift to draw perfectly horizontal or vertical lines]");
KVO_MSG(R_PRESSSHIFTA, " [Press Shift to draw perfectly horizontal or vertical angle segments]");
KVO_MSG(R_POLEND, " [Double Click to end the measurement]");
KVO_MSG(R_PRESSSHIFTE, " [Press Shift to draw a a circle. The bigger radius will set the circle radius]");
KVO_MSG(R_EDITPOL, " [Press Ctrl to delete the selected point or Shift to add a new point]");
KVO_MSG(R_AUTOCLOSEFF, "Do you want to calculate the enclosed area?");
KVO_MSG(R_BADELLIPSE,
        "To draw an Ellipse, click and drag the mouse to mark its boundaries. Only then release the mouse button.");
KVO_MSG(R_OPACITY, "Opacity: ");
KVO_MSG(R_CONVERTTOMASK,
        "Do you want to convert the selected Magic Wand selection into a Brush Tool Selection?\n"
        "(this function has no Undo)");

// File commands: open, recent files, reload, save, export, clipboard, reports
KVO_MSG(R_FILELISTNOTFOUND, "%s is missing!\nDo you want to remove it from the Recently Opened Images Menu?");
// The newline puts the warning about losing measurements on its own line.
KVO_MSG(R_RELOAD, "Do you want to reload?\nAll measurements that were not saved will be lost!");
KVO_MSG(R_OPENIMAGETIP, "Press Control while cliking the Open menu to open an image replacing the actual one");
// Asks a two-way choice, append or overwrite, rather than a yes/no question.
KVO_MSG(R_APPEND, "The specified file exists.\nDo you want to append or overwrite the existing file?");
KVO_MSG(R_LOCATION, "Image File Name:");
KVO_MSG(R_WIDTH, "Width: ");
KVO_MSG(R_HEIGHT, "Height: ");
KVO_MSG(R_FCREATED, "Created on: ");
KVO_MSG(R_FMODI, "Changed on: ");
// Leading blank, so this follows a count of measurements.
KVO_MSG(R_NMEASUREMENTS, " Measurements");
KVO_MSG(R_ME, "Measurements file:");
// Leading blank, so it can follow a file name.
KVO_MSG(R_NOTSAVED, " (not yet saved)");
KVO_MSG(R_FILES, "Additional Files:");
KVO_MSG(R_EXPORTFAILED, "The measurements could not be exported to %s:\n");
// %s takes the folder; a full stop ends the text, so no reason is joined after it.
KVO_MSG(R_TEMPFILEFAILED, "No temporary file could be created in %s.");
KVO_MSG(R_RENDERFAILED, "The picture could not be rendered.");
