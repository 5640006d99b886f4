#pragma once
// Services of the design surface that the document model calls as plain routines: number texts,
// message texts, and the settings rule in the surface's own words.
#include <QString>

class TPqCustomReportPmm;
class TFont;
struct TPointX;

// A number text with "." as the decimal point. Only the first 7 characters count: the digits with
// the point removed, read as an integer, divided by Divisor x 10 ^ (characters after the point).
// Raises EConvertError for a text that is no such number.
double DecimalTextToFloat(const QString& Text, double Divisor);

// The message text for Key from Msg.ini in the program folder: the lines after the line holding
// "<Key>" (the English block "<KeyE>" in the English interface), up to the next line starting with
// "<", joined with line breaks. Empty when the file or the key is missing.
QString MsgText(const QString& Key);

// The main window's visible design surface; nullptr before the main window exists.
TPqCustomReportPmm* GetDesignReport();

// Screen position (pixels at 96 per inch) of label cell (Row, Column) of the visible surface's
// selected page, moved by the offsets given in millimetres; also left in the main window's
// LabelPosX/LabelPosY. False (and 0, 0) when there is no such page or stock.
bool GetLabelPosition(int Row, int Column, double OffsetXmm, double OffsetYmm, double& X, double& Y);
// The offset (millimetres) callers pass to GetLabelPosition for repeated labels: none, or (5, 5)
// when the visible surface shows no page whose stock could be read.
void GetLoopLabelMargin(double& X, double& Y);
void GetLoopLabelMargin(TPointX& Margin);
// Copies the font of the visible surface's canvas into AFont (unchanged without a surface).
void GetReportCanvasFont(TFont& AFont);

// The surface's words for the settings rule.
QString ReadIni(const QString& FileName, const QString& Section, const QString& Key);
bool WriteIni(const QString& FileName, const QString& Section, const QString& Key, const QString& Value);
