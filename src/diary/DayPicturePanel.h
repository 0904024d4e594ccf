#pragma once

#include <QDate>
#include <QGroupBox>

class DiaryDatabase;

// The group "Picture of the day": the day's picture (imgDayPic) under its title
// (lblDayPicTitle), with the add, title, enlarge and remove buttons. Pictures are stored
// at once, apart from the day's Save command.
class DayPicturePanel : public QGroupBox
{
    Q_OBJECT
public:
    DayPicturePanel(DiaryDatabase& database, QWidget* parent);

    // Shows the picture of `day` for the logged-in user (LoadDayPicture).
    void LoadDayPicture(const QDate& day);
    qint64 pictureId() const { return m_pictureId; }

private:
    DiaryDatabase& m_database;
    QDate m_day;
    qint64 m_pictureId = 0;
};
