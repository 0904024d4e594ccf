#pragma once

#include <QWidget>

class IconSets;

// The three ratings of a day on the "Attributes" tab: the groups gbxMood, gbxWeather and
// gbxHealth, each with its 32 x 32 picture (imgMood, imgWeather, imgHealth). A click on a
// picture offers the four choices of that set (PickAttribute).
class AttributesPanel : public QWidget
{
    Q_OBJECT
public:
    enum Set { Mood = 0, Weather = 1, Health = 2 };

    AttributesPanel(IconSets& iconSets, QWidget* parent);

    int index(Set set) const;
    // Shows picture `index` of the set's list (DrawAttributeImage).
    void setIndex(Set set, int index);
    // Every rating back to 0 ("Nothing").
    void reset();

    QString caption(Set set) const;
    void setCaption(Set set, const QString& caption);

signals:
    // The user chose a rating (also the same one again): the day has unsaved changes.
    void picked(AttributesPanel::Set set);

private:
    IconSets& m_iconSets;
    int m_indexes[3] = {0, 0, 0};
};
