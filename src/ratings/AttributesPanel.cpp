/*
 * Builds one group box per rating set, each holding a clickable picture, and keeps each set's
 * chosen index in m_indexes. A click runs pictureClick, which opens the picker, stores the result
 * through setIndex and emits picked. setIndex redraws the picture and renames it for screen
 * readers. Group titles come from IconSets and are refreshed by showTitle whenever IconSets emits
 * titleChanged for a set.
 */
#include "ratings/AttributesPanel.h"

#include "ratings/IconPicture.h"
#include "ratings/IconSelectDialog.h"
#include "ratings/IconSets.h"
#include "widgets/FormTranslation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

AttributesPanel::AttributesPanel(IconSets& iconSets, QWidget* parent) : QWidget(parent), m_iconSets(iconSets)
{
    setObjectName(QStringLiteral("pnlAttributes"));
    const char* pictureNames[] = {"imgMood", "imgWeather", "imgHealth"};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    // Mood, Weather and Health are 0, 1 and 2, so set indexes both pictureNames and the three-slot
    // member arrays.
    for (int set = Mood; set <= Health; ++set) {
        auto* group = new QGroupBox(this);
        group->setObjectName(IconSets::groupName(set));
        KeepCaptionOnTranslation(*group); // the title is the icon set's, see IconSets::title
        auto* picture =
            new IconPicture(QString::fromLatin1(pictureNames[set]), QStringLiteral("Click to change"), group);
        picture->setClickable(true);
        auto* centred = new QVBoxLayout(group);
        centred->addWidget(picture, 0, Qt::AlignCenter);
        row->addWidget(group);
        m_groups[set] = group;
        m_pictures[set] = picture;
        // set is captured by value, so each group's lambda reports its own set.
        connect(picture, &IconPicture::clicked, this, [this, set] { pictureClick(Set(set)); });
        // This call comes after m_pictures[set] is filled, because nameForReaders writes through
        // that pointer.
        showTitle(set);
    }
    connect(&m_iconSets, &IconSets::titleChanged, this, &AttributesPanel::showTitle);
}

int AttributesPanel::index(Set set) const
{
    return m_indexes[set];
}

void AttributesPanel::setIndex(Set set, int index)
{
    m_indexes[set] = index;
    // Redrawing comes first and renaming second, so the accessible name always matches the picture
    // now shown.
    DrawAttributeImage(m_iconSets.list(set), index, m_pictures[set]);
    nameForReaders(set);
}

void AttributesPanel::reset()
{
    // Each index is reset through setIndex, so the pictures and the spoken names change too, not
    // only m_indexes.
    for (int set = Mood; set <= Health; ++set)
        setIndex(Set(set), 0);
}

QString AttributesPanel::caption(Set set) const
{
    return m_iconSets.title(set);
}

QString AttributesPanel::shownCaption(Set set) const
{
    // This reads the widget, so it can differ from caption(), which asks IconSets.
    return m_groups[set]->title().trimmed();
}

void AttributesPanel::setCaption(Set set, const QString& caption)
{
    // The group is not set here: IconSets emits titleChanged only if the shown title changes, and
    // that runs showTitle.
    m_iconSets.setTitle(set, caption);
}

void AttributesPanel::showTitle(int set)
{
    m_groups[set]->setTitle(m_iconSets.title(set));
    nameForReaders(Set(set));
}

// Read aloud as the set and its chosen picture: "Mood: Good".
void AttributesPanel::nameForReaders(Set set)
{
    QString name = m_iconSets.title(set);
    // IconChoiceTitle is empty outside 0..3, so an out-of-range index is read as the set title
    // alone.
    if (const QString choice = IconChoiceTitle(m_indexes[set]); !choice.isEmpty())
        name += QStringLiteral(": ") + choice;
    m_pictures[set]->setAccessibleName(name);
}

void AttributesPanel::pictureClick(Set set)
{
    // Closing the dialog without a choice returns the current index. The picture is then redrawn
    // unchanged, but picked is still emitted.
    setIndex(set, PickAttribute(m_iconSets.list(set), m_indexes[set], this));
    emit picked(set);
}
