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

  // Counts one picture left out; Dropped() grows with every one, whether a scope is open or not.
  static void Drop();
  static int Dropped();
  // Names the object whose picture was left out.
  static void Note(const QString& Object);

  // The names the last whole document read left out, for the window that opened it.
  static const QStringList& LastDocument();
  static void SetLastDocument(const QStringList& Objects);

private:
  QStringList FObjects;
  TLostPictures* FOuter;
};
