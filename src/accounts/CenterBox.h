#pragma once

class QLayout;
class QWidget;

// The centre box of a page takes the size its contents need (translated captions may be
// longer) and stays in the middle of the page when either of them changes size.
void KeepBoxCentered(QWidget* page, QWidget* box, QLayout* boxLayout);
