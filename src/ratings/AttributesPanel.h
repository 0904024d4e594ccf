#pragma once

#include <QWidget>

class IconPicture;
class IconSets;
class QGroupBox;

// The three ratings of a day on the "Attributes" tab: the groups gbxMood, gbxWeather and
// gbxHealth, each with its 32 x 32 picture (imgMood, imgWeather, imgHealth). A click on a
// picture offers the four choices of that set (PickAttribute). The group captions are the
// titles of the icon sets and follow them.
class AttributesPanel : public QWidget
{
    Q_OBJECT
public:
    enum Set { Mood = 0, Weather = 1, Health = 2 };

    AttributesPanel(IconSets& iconSets, QWidget* parent);

    int index(Set set) const;
    // Shows picture `index` of the set's list (DrawAttributeImage). Any stored value is
    // kept as it is, also one the list does not hold (it shows nothing).
    void setIndex(Set set, int index);
    // Every rating back to 0 ("Nothing").
    void reset();

    // The caption of the set's group, which is the set's title.
    QString caption(Set set) const;
    void setCaption(Set set, const QString& caption);
    // What the group shows now, which a language script may have replaced.
    QString shownCaption(Set set) const;

    IconPicture* picture(Set set) const { return m_pictures[set]; }

signals:
    // The user chose a rating (also the same one again): the day has unsaved changes.
    void picked(AttributesPanel::Set set);

private:
    void pictureClick(Set set);
    void showTitle(int set);
    void nameForReaders(Set set);

    IconSets& m_iconSets;
    int m_indexes[3] = {0, 0, 0};
    QGroupBox* m_groups[3] = {};
    IconPicture* m_pictures[3] = {};
};
