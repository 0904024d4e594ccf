/*
 * The single interface-language object: the active script's path, plus month and weekday names
 * read through MessageText with built-in fallbacks. Listeners are told of a new script only after
 * its path is stored.
 */
#include "common/Language.h"

#include "common/MessageText.h"
#include "common/ScriptLanguage.h"

Language& Language::active()
{
    // Built on the first call and shared by every later one; the private constructor allows no
    // other instance.
    static Language language;
    return language;
}

QStringList Language::builtInMonthNames()
{
    // "Febrary" is the name older language scripts translate from; keep it.
    return {QStringLiteral("January"), QStringLiteral("Febrary"),  QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

void Language::setScript(const QString& path)
{
    m_script = path;
    UseQtTranslationFor(path);
    // Sent after m_script is set, so handlers that call MessageText already read from the new
    // script.
    emit changed();
}

QStringList Language::monthNames() const
{
    QStringList names = builtInMonthNames();
    // For example, month 2 is key "Month2" of section "MonthNames", with the built-in name as its
    // default.
    for (int month = 1; month <= 12; ++month)
        names[month - 1] = MessageText(QStringLiteral("MonthNames"),
                                       QStringLiteral("Month") + QString::number(month), names[month - 1]);
    return names;
}

// The built-in names are the ones the Options page is designed with; the scripts replace them.
QStringList Language::weekDayNames() const
{
    const QStringList builtIn{QStringLiteral("Sonntag"),    QStringLiteral("Montag"),
                              QStringLiteral("Dienstag"),   QStringLiteral("Mittwoch"),
                              QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
                              QStringLiteral("Samstag")};
    const QStringList scripted =
        MessageText(QStringLiteral("FormMain"), QStringLiteral("cmbFirstWeekDay.Items"), QString())
            .split(QLatin1Char(','));
    QStringList names;
    for (int day = 0; day < builtIn.size(); ++day) {
        // Each day the script does not name keeps its built-in name, and so does an empty item.
        // "Sun,Mon" gives Sun, Mon, Dienstag, ..., Samstag. With no script, MessageText returns an
        // empty string, which splits into one empty item, so every day is built-in.
        const QString name = scripted.value(day);
        names.append(name.isEmpty() ? builtIn[day] : name);
    }
    return names;
}
