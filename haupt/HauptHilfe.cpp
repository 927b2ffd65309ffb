// The Help menu of the main window.
#include "haupt/Haupt.h"

void TForm1::MenuHilfeClick(TObject*) {}
void TForm1::MenuHilfeInfoClick(TObject*) {}
void TForm1::MenuHilfeHomepageClick(TObject*) {}
void TForm1::MenuHilfeUpdateClick(TObject*) {}
void TForm1::MenuHilfeHistoryClick(TObject*) {}
void TForm1::MenuHilfeMailClick(TObject*) {}
void TForm1::MenuHilfeSpendenClick(TObject*) {}
