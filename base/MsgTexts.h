#pragma once
// The longer user texts: message-box texts from Msg.ini and explanation-balloon texts from
// Explain.dat, both in the program folder and both edited by hand. Neither is a real INI file:
// a line holding "<key>" opens a block that runs to the next line starting with "<".
#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a hand-edited text file. A byte-order mark says UTF-8 or UTF-16; without one the
// bytes are UTF-8 when they are valid UTF-8, else code page 949 (files saved by Korean Windows
// editors). Lines end at CR, LF or CR LF.
QStringList DecodeTextLines(const QByteArray& Bytes);
// False (and no lines) when the file cannot be read.
bool LoadTextLines(const QString& FileName, QStringList& Lines);

// The block of Key: the lines after the first line containing "<Key>", up to the next line
// starting with "<", joined with CR LF and trimmed. A block that runs to the end of the file
// keeps searching after its key line, so a later key line adds its lines too.
QString FindTextBlock(const QStringList& Lines, const QString& Key);

// The message for Key in the current language (Key + "E" in English); empty when the file or the
// key is missing.
void MsgText(const QString& Key, QString& Text);
// The explanation for Key (the caller appends "E" for English): its first line, then the values
// of the names its second line lists from the "<0>" table, each line ending in CR LF. Empty when
// the file is missing or the key is not found.
void ExplainText(const QString& Key, QString& Text);
