#pragma once
// Pictures a document read had to leave out. Reading a picture block that cannot be loaded keeps
// the record around it readable and counts a drop; the object that holds the picture then notes
// its name, so that whoever opened the document can tell the user which objects came without.
#include <QStringList>

class TLostPictures {
public:
  // While open, names noted go to this scope; scopes nest, the innermost collects.
  TLostPictures();
  ~TLostPictures();
  TLostPictures(const TLostPictures&) = delete;
  TLostPictures& operator=(const TLostPictures&) = delete;
  const QStringList& Objects() const { return FObjects; }
  // Why each object's picture was left out, in the order of Objects (empty where unknown).
  const QStringList& Reasons() const { return FReasons; }

  // Counts one picture left out, for the reason given (the reader's own words); Dropped() grows
  // with every one, whether a scope is open or not.
  static void Drop(const QString& Reason = QString());
  static int Dropped();
  // Names the object whose picture was left out, with the reason of the last drop.
  static void Note(const QString& Object);

  // The names the last whole document read left out, and why, for the window that opened it.
  static const QStringList& LastDocument();
  static const QStringList& LastDocumentReasons();
  static void SetLastDocument(const QStringList& Objects, const QStringList& Reasons = {});

private:
  QStringList FObjects;
  QStringList FReasons;
  TLostPictures* FOuter;
};
