// The main window library grows here; this unit keeps the library non-empty until then.
namespace tw_mainwindow_anchor {
int Anchor = 0;
}
