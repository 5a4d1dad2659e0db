// The one printer of the program. Every window prints through it, so what
// Page Setup and the Print dialog choose (printer, copies, orientation) lasts
// for the rest of the run; nothing of it is saved.
#pragma once

class QPrinter;

// Created on first use in high resolution: its device pixels are the
// printer's own dots (1200 per inch for PDF output). Freed with the
// application object.
QPrinter& Printer();
