#pragma once

#include <QObject>
#include <QStringList>

// The program's interface language: the active language script, from which every message
// text is read, the month names and the captions of the message dialogs. Pages that show
// texts of the script follow changed().
class Language : public QObject
{
    Q_OBJECT
public:
    explicit Language(QObject* parent = nullptr);

    // The built-in English month names, January first (with the spelling the older
    // language scripts expect to replace).
    static QStringList builtInMonthNames();

    QString script() const;
    // Makes the script at `path` the active one, Qt's own dialogs speak its language, and
    // tells the pages.
    void setScript(const QString& path);

    // Reads the month names and the dialog captions from the active script; a name the
    // script lacks keeps its previous value. The program takes them once, at start.
    void takeStartTexts();
    const QStringList& monthNames() const { return m_monthNames; }

signals:
    void changed();

private:
    QStringList m_monthNames;
};
