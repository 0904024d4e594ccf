#pragma once

#include <QDate>
#include <QGroupBox>
#include <QImage>

class DiaryDatabase;
class Session;
class QLabel;
class QToolButton;

// The group "Picture of the day": the day's picture (imgDayPic) under its title
// (lblDayPicTitle), with the add, title, enlarge and remove buttons. Pictures are stored
// at once, apart from the day's Save command.
class DayPicturePanel : public QGroupBox
{
    Q_OBJECT
public:
    DayPicturePanel(DiaryDatabase& database, const Session& session, const QString& dataFolder,
                    QWidget* parent);

    // Shows the picture of `day` for the logged-in user (LoadDayPicture).
    void LoadDayPicture(const QDate& day);
    qint64 pictureId() const { return m_pictureId; }
    QDate day() const { return m_day; }
    // What imgDayPic shows: the fitted picture, or null when the day has none.
    const QImage& shownPicture() const { return m_shown; }

public slots:
    void btnAddPicOfDayClick();
    void btnEnterTitleClick();
    void btnEnlargePicClick();
    void btnDelPicOfDayClick();

private:
    QToolButton* addButton(const QString& name, const QString& themeIcon, int fallbackIcon,
                           const QString& hint);
    void clearPicture();
    void showPicture(const QString& title, const QImage& fitted);
    QString chooseFile();
    QString askStorableTitle();
    void storePicture(const QByteArray& jpeg);

    DiaryDatabase& m_database;
    const Session& m_session;
    QString m_dataFolder;
    QDate m_day;
    qint64 m_pictureId = 0;
    QImage m_shown;
    QLabel* m_title;
    QLabel* m_picture;
};
