#pragma once
// Small pictures drawn for the line, border, gradient and text layout commands: each shows what
// its command does (the width, the dash pattern, the parts of a cell border, the direction of a
// gradient), so the menus read at a glance in both languages.
#include <QIcon>

QIcon LineWidthGlyph(int Pixels);
// Frame styles 0..9 (5 is "none").
QIcon LineStyleGlyph(int Style);
// Gradient directions 0..24 (0 is "none").
QIcon GradientGlyph(int Direction);
// Border parts: 1 left, 2 top, 4 right, 8 bottom, 16 inner horizontal, 32 inner vertical,
// 64 and 128 the diagonals; AllNull draws no part at all.
QIcon BorderGlyph(int Parts, bool AllNull = false);
// Text layout methods 0..9.
QIcon TextMethodGlyph(int Method);
// A quarter turn to the right (clockwise) or to the left.
QIcon QuarterTurnGlyph(bool Right);
// Letters with depth, for the 3D text switch.
QIcon DepthGlyph();
