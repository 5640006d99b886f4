// A library under the editor's name that lacks its entry point.
extern "C" int SomethingElse() {
  return 1;
}
