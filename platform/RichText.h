#pragma once
// Rich text: RTF read into a QTextDocument and written back, and a rich-text box that draws its
// document into a rectangle of any canvas (screen, picture, printer, PDF), turned and scaled.
// Plain texts are laid out as that box lays them out, so both kinds of text look alike on a label.
//
// The reader covers what the editors and word processors put into label texts: font and colour
// tables, bold, italic, underline, strike-out, size, font, colour, paragraph alignment, line and
// paragraph breaks, \uN (with its \ucN fallback skipped) and \'hh in the font's code page
// (949 unless the font or \ansicpg says otherwise). Everything else is skipped. Damaged input
// never fails: what can be read is kept.
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <memory>
#include <vector>

class QTextLayout;
class TCanvas;

// True for a text that holds an RTF document.
bool IsRtfText(const QString& Text);
// The words a person reads in a text: a rich text's plain text, paragraphs on their own lines; any
// other text as it is.
QString ReadableText(const QString& Text);

// Replaces the content of Doc with the RTF in Rtf. Text without an RTF header is taken as plain.
void RtfToDocument(const QString& Rtf, QTextDocument& Doc);
QString DocumentToRtf(const QTextDocument& Doc);
// The paragraph alignment of an object's horizontal text place (0 left, 1 right, 2 centre, 3 both
// edges), as the editors and the rich text take it.
Qt::Alignment QtAlignment(int H);

// The rich text with every character, empty paragraphs included, in the face Family (unless
// empty) and at PointSize points (unless 0 or below); everything else stays as it was.
QString RtfWithFont(const QString& Rtf, const QString& Family, double PointSize);
// The format of the first character of a rich text: the face and size a person sees it start in.
QTextCharFormat RtfLeadingFormat(const QString& Rtf);

// Character format of a TFont: face, size in points, styles and colour.
QTextCharFormat FontToCharFormat(const TFont& Font);

// Vertical placement of the content in the layout box.
enum TRichVertPlace : int { rvpTop = 0, rvpBottom = 1, rvpCenter = 2 };

// Lays the document out in a box of LayoutWidth x LayoutHeight units of 96 per inch (font points
// are taken at 96 pixels per inch, as design coordinates are), wrapping at the box width, places
// it vertically in the box, turns it by Angle degrees (clockwise on the screen) about the box
// centre and maps the box onto D. HorzScale narrows (below 1) or widens the characters along
// their lines; the text wraps where the narrowed characters meet the box's edge. The canvas's
// pen, brush, font, clip and transform are unchanged afterwards. Nothing is drawn for an empty
// box or rectangle.
void DrawTextDocument(TCanvas& Canvas, QTextDocument& Doc, const TRect& D, double Angle, TRichVertPlace Place,
                      double LayoutWidth, double LayoutHeight, double HorzScale = 1);

// A plain text in one font, every paragraph aligned alike, laid out and drawn line for line as
// DrawTextDocument draws a document holding that text in that font and alignment, without the
// document: a document costs far more to build, format and lay out than its few lines do.
class TPlainTextLayout {
public:
  // False for texts that a document lays out its own way (tabs, control characters, object
  // marks): those go through a document.
  static bool Suits(const QString& Text);
  // Line breaks (CR LF, CR or LF) start paragraphs.
  TPlainTextLayout(const QString& Text, const TFont& Font, Qt::Alignment Align);
  ~TPlainTextLayout();
  TPlainTextLayout(const TPlainTextLayout&) = delete;
  TPlainTextLayout& operator=(const TPlainTextLayout&) = delete;
  // As DrawTextDocument. Only the part of a long text that can reach the painter's visible area
  // (its clip, else its device) is laid out: of a text taller than any label placed at the centre
  // or bottom, the part about its middle or end.
  void Draw(TCanvas& Canvas, const TRect& D, double Angle, TRichVertPlace Place, double LayoutWidth,
            double LayoutHeight, double HorzScale = 1);
  // The height of the lines laid out at Width, in units of 96 per inch: how far below the top of
  // its box the text reaches.
  double Height(double Width) {
    LayOut(Width);
    return FHeight;
  }
  // The most characters one piece of the laid out text holds. Qt's own layout of one paragraph
  // costs the square of its length when its lines are short; a long paragraph is therefore laid
  // out in pieces of a bounded length, each ending where a line ends.
  qsizetype LongestPiece() const;
  // The characters of the text laid out for the last drawing, line breaks left out.
  qsizetype LaidOutChars() const;
  static constexpr qsizetype PieceChars = 512;

private:
  // Breaks the paragraphs of Length characters from From of the text into lines of Width; the
  // height of the content.
  void LayOut(double Width, qsizetype From = 0, qsizetype Length = -1);
  // The text, line breaks made single LFs.
  QString FText;
  QFont FFont;
  Qt::Alignment FAlign;
  // The laid out pieces: a paragraph each, or several of a long one.
  std::vector<std::unique_ptr<QTextLayout>> FParagraphs;
  QColor FColor;
  double FWidth = -1;
  qsizetype FFrom = 0, FLength = 0;
  double FHeight = 0;
};

// The size, in units of 96 per inch, of a rich text laid out without wrapping: its widest line and
// the height of its lines.
QSizeF RichTextNaturalSize(const QString& Rtf);

// The box that holds one text while it is drawn: plain or rich, with selection-wide formatting.
class TRichEdit : public TObject {
public:
  TRichEdit();
  ~TRichEdit() override;
  TRichEdit(const TRichEdit&) = delete;
  TRichEdit& operator=(const TRichEdit&) = delete;

  QTextDocument& Document() { return *FDoc; }
  // Plain text replaces the content; line breaks become paragraphs.
  void SetPlainText(const QString& Text);
  // RTF replaces the content.
  void SetRtf(const QString& Rtf);
  QString GetRtf() const { return DocumentToRtf(*FDoc); }
  QString PlainText() const;
  // Number of characters (paragraph ends count as one, as in the edit control's selection).
  int TextLength() const;
  // Formats characters [Start, Start + Length) with the font; Length < 0 runs to the end.
  void FormatRange(int Start, int Length, const TFont& Font);
  void FormatAll(const TFont& Font) { FormatRange(0, -1, Font); }
  // Appends text at the end with the format of the last character.
  void Append(const QString& Text);
  // Alignment of every paragraph.
  void SetAlignment(Qt::Alignment Align);
  // Background colour of the box (not drawn: label texts are transparent).
  TColor Color = clWhite;

private:
  std::unique_ptr<QTextDocument> FDoc;
};
