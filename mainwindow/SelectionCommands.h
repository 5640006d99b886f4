#pragma once
// Which of the main window's commands work for what the surface has selected: one table, read
// line by line against the command list, and the rule that picks its column.
#include "mainwindow/Commands.h"
#include "surface/SurfaceLink.h"

#include <QString>
#include <vector>

enum class TCommandSwitch : char {
  On = '+',
  Off = '-',
  Keep = '.',
  // On when the copy buffer file exists or something can be pasted.
  Paste = 'P',
  // On when something can be pasted (the copy buffer file does not count).
  PasteTest = 'A',
  // On when the first selected object is a frame holding a picture.
  Picture = 'c',
};

struct TCommandState {
  TCommand Component;
  TCommandSwitch Switch;
};

// The components' switches for a selection; components left out keep their state.
std::vector<TCommandState> CommandStates(const TSelectionState& In);

// What the window's commands follow: the selection, and what the selected box is and how the
// format commands are aimed.
struct TWindowState {
  TSelectionState Selection;
  // The format commands act on the boxes' text rather than their shape.
  bool TextMode = false;
  // How many objects are selected: a rubber band or select-all catches several.
  int Selected = 0;
  // The first selected box carries a numbering / an address's zip code.
  bool Numbered = false;
  bool ZipBox = false;
  // Data is linked to the labels, so the link settings have something to show.
  bool Linked = false;
  // The data window's sheet holds rows: ticking them all, unticking and sorting have something to
  // act on.
  bool DataRows = false;
  // The one selected object, when it is a box: it shows a barcode, it holds a picture, its text is
  // rich text (drawn with its own spacing). All false for a table, a line or several objects.
  bool OneBox = false;
  bool BoxBarcode = false;
  bool BoxPicture = false;
  bool BoxRichText = false;
  // The one selected object is a box or a line whose text a double click opens an editor on.
  bool TextEditable = false;
  // Some selected box holds rich text, which carries its own styles and colours: a box's font,
  // which the style buttons and the font colour change, does not reach them.
  bool RichTextAmong = false;
  // One table is selected with one of its cells: the picture command takes that cell.
  bool OneCell = false;
  // The selected tables' selected cells have widths to even out (two in one row) and heights to
  // even out (selected cells in two rows).
  bool CellWidthsToEven = false;
  bool CellHeightsToEven = false;
  // Some selected box shows text that a text layout or vertical writing lays out.
  bool TextBoxes = false;
  // The labels carry a background picture: it can be taken away, not added.
  bool BackImage = false;
  // The zoom box stands at its lowest step, its highest step: zooming goes no further that way.
  bool LowestZoom = false;
  bool HighestZoom = false;
  // The shown document has a step to undo, a step to redo.
  bool CanUndo = false;
  bool CanRedo = false;
  // Something was cut or copied since the copy board was last cleared.
  bool CopyBoardFilled = false;
  // The shown sheet and how many there are: moving goes no further than the first and the last,
  // and the one sheet left stays.
  int PageIndex = 0;
  int PageCount = 0;
};

class TdCustomFrame;
// The box's text is rich text, drawn in the faces, styles and colours it carries.
bool HoldsRichText(TdCustomFrame& Frame);

// Every switch the window sets for its state, each component once; components left out keep
// their state. The one rule for the commands it names.
std::vector<TCommandState> WindowCommandStates(const TWindowState& In);

// The components the shape/text switch decides on its own.
bool FollowsShapeTextSwitch(TCommand Component);
// The components that follow what the one selected box or cell holds (a barcode, a picture, rich
// text), which changes while it stays selected.
bool FollowsSelectedObject(TCommand Component);
