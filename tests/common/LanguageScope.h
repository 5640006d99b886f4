#pragma once
// Sets the language flag for the lifetime of the object.
#include "platform/Application.h"

class TLanguage {
public:
  explicit TLanguage(int Tag) : FSaved(Application.Tag) { Application.Tag = Tag; }
  ~TLanguage() { Application.Tag = FSaved; }
  TLanguage(const TLanguage&) = delete;
  TLanguage& operator=(const TLanguage&) = delete;

private:
  int FSaved;
};
