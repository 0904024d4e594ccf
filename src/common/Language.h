#pragma once

#include <QObject>
#include <QStringList>

// The program's interface language: the one active language script that every text of the
// program is read from (MessageText, the form translation, the dialog captions, the month and
// weekday names), and Qt's translation of its own dialogs. Whoever shows such a text follows
// changed() and reads it again.
//
// There is one per process, Language::active(): texts are looked up from everywhere, also from
// code that has no window at hand. The window sets its script from the preferences' language.
class Language : public QObject
{
    Q_OBJECT
public:
    static Language& active();

    // The built-in English month names, January first (with the spelling the older
    // language scripts expect to replace).
    static QStringList builtInMonthNames();

    // Empty for the built-in texts.
    QString script() const { return m_script; }
    // Makes the script at `path` the active one, Qt's own dialogs speak its language, and
    // everybody who shows its texts is told.
    void setScript(const QString& path);

    // Of the active script; a name the script lacks is the built-in one.
    QStringList monthNames() const;
    // The seven weekday names, Sunday first, as the script names them for the Options page's
    // first day of the week.
    QStringList weekDayNames() const;

signals:
    void changed();

private:
    Language() = default;

    QString m_script;
};
