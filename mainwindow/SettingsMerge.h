#pragma once
// Folding the settings fragments an update leaves beside the INI files into them, once per
// update: new program texts overwrite Label.ini, new user options join User.ini without touching
// what the user set, new label-stock rows join the catalogue of Size.ini. Each merge is made
// pending by one file and that file is deleted afterwards.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct TFragmentSection {
  QString Name;
  // Key and value as they stand in the fragment (blanks around "=" kept).
  std::vector<std::pair<QString, QString>> Keys;
};

// The sections of a fragment's lines: a header is any line holding "[", its key lines the lines
// right after it holding "="; the first line without "=" ends the section.
std::vector<TFragmentSection> ParseFragment(const QStringList& Lines);

// Label.da0 into Label.ini (every key overwritten), when Label.in0 and Label.da0 exist.
void MergeLabelFragment();
// User.in0 into User.ini (only keys User.ini lacks), when User.in0 and User.da0 exist.
void MergeUserFragment();
// Rows of Size.da0 that Size.ini lacks, appended to [LabelSize] and [LabelSizeE], when Size.in0
// exists.
void MergeSizeFragment();
