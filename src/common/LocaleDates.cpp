#include "common/LocaleDates.h"

#include <QRegularExpression>

QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A lone "yy" (not part of "yyyy") becomes "yyyy"; quoted literal text has no "y" in
    // any locale Qt ships.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

QString ShortDate(const QDate& day, const QLocale& locale)
{
    return locale.toString(day, ShortDateFormat(locale));
}

int FirstWeekDayFromSunday(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return 0;
    return locale.firstDayOfWeek() % 7; // Qt::Sunday is 7
}
