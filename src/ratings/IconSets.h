#pragma once

#include "ratings/ImageList.h"

#include <QObject>
#include <QStringList>

#include <array>

// The three rating scales (mood, weather, health): their image lists imlMood, imlWeather
// and imlHealth, and their titles, which are the captions of the rating groups. The
// built-in pictures are drawn by the program; a set the user saved lives in the data
// folder as ICONS<set>.DAT and replaces the built-in pictures at start.
class IconSets : public QObject
{
    Q_OBJECT
public:
    enum Set { Mood = 0, Weather = 1, Health = 2 };
    static constexpr int Count = 3;

    IconSets();

    ImageList& list(int set) { return m_lists.at(set); }
    const ImageList& list(int set) const { return m_lists.at(set); }
    ImageList& imlMood() { return m_lists[Mood]; }
    ImageList& imlWeather() { return m_lists[Weather]; }
    ImageList& imlHealth() { return m_lists[Health]; }

    // The one title of a set, shown alike on every page and in reports: the user's own when
    // one was given, otherwise the caption that the active language gives the set.
    QString title(int set) const;
    // A title the user gave (the Options page). The language's caption itself is no title
    // of the user's: the set then follows the language again.
    void setTitle(int set, const QString& title);
    // The captions of the active language (start and every change of language).
    void setLanguageTitles(const std::array<QString, 3>& titles);
    // A title read from the settings. Older versions stored the caption of the language they
    // ran in: a stored caption of any language (`languageCaptions` of the set) is no title of
    // the user's.
    void restoreTitle(int set, const QString& stored, const QStringList& languageCaptions);
    // The active script's captions of the three sets ("<list's group>.Caption" in the main
    // window's section), the built-in ones where it has none.
    static std::array<QString, 3> translatedTitles();

    // "ICONS0.DAT" ... "ICONS2.DAT".
    static QString fileName(int set);
    // "imlMood", "imlWeather", "imlHealth".
    static QString listName(int set);
    // "gbxMood", "gbxWeather", "gbxHealth": the groups that show the sets on the Diary page.
    static QString groupName(int set);
    static ImageList builtInList(int set);
    static QString builtInTitle(int set);

    // Replaces each list whose file exists in dataFolder. A file that cannot be read leaves
    // the built-in pictures of its set; the paths of such files are returned, so that the
    // user can be told (DamagedIconSetMessage).
    QStringList load(const QString& dataFolder);
    // Writes the set's file into dataFolder, replacing an older one whole or not at all.
    // Raises AppError "Unable to write to %s" when it cannot be written.
    void save(int set, const QString& dataFolder) const;

signals:
    void titleChanged(int set);

private:
    std::array<ImageList, Count> m_lists;
    template <typename Change> void changeTitles(Change change);

    std::array<QString, Count> m_languageTitles;
    std::array<QString, Count> m_userTitles; // empty: the language's caption
};

// "Messages" / "IconSetDamaged": the warning for an icon-set file that cannot be read.
QString DamagedIconSetMessage(const QString& file);
