#pragma once

#include <QDialog>

#include <functional>

class ImageList;

// The dialog "Select icon": the four pictures of a list, each with its radio button
// ("Nothing", "Good", "Medium", "Bad"). A click on a picture or a radio button chooses
// that row and closes; closing it any other way keeps the current index.
class IconSelectDialog : public QDialog
{
    Q_OBJECT
public:
    IconSelectDialog(const ImageList& list, int current, QWidget* parent);

    int choice() const { return m_choice; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int index);
    void centreOnMainWindow();

    int m_choice;
};

// The title of choice `index` of the dialog ("Nothing", "Good", ...) in the active language;
// empty for an index the dialog does not offer.
QString IconChoiceTitle(int index);

// Shows the dialog for the list, centred on parent's window, and returns the index chosen.
int PickAttribute(const ImageList& list, int current, QWidget* parent = nullptr);
