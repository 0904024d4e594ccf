#include "common/Language.h"

#include "common/DialogOptions.h"
#include "common/MessageText.h"
#include "common/ScriptLanguage.h"

namespace {

void takeDialogCaptions()
{
    OptionsType& options = DialogOptions();
    const auto caption = [](const char* key) {
        return MessageText(QStringLiteral("Captions"), QLatin1String(key));
    };
    options.CancelCaption = caption("Cancel");
    options.OkCaption = caption("OK");
    options.YesCaption = caption("Yes");
    options.NoCaption = caption("No");
    options.InformationCaption = caption("Information");
    options.ConfirmationCaption = caption("Confirmation");
    options.WarningCaption = caption("Warning");
    options.InputCaption = caption("Input");
}

} // namespace

Language::Language(QObject* parent) : QObject(parent), m_monthNames(builtInMonthNames()) {}

QStringList Language::builtInMonthNames()
{
    // "Febrary" is the name older language scripts translate from; keep it.
    return {QStringLiteral("January"), QStringLiteral("Febrary"),  QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

QString Language::script() const
{
    return ActiveLanguageScript();
}

void Language::setScript(const QString& path)
{
    SetActiveLanguageScript(path);
    UseQtTranslationFor(path);
    emit changed();
}

void Language::takeStartTexts()
{
    for (int month = 1; month <= 12; ++month)
        m_monthNames[month - 1] =
            MessageText(QStringLiteral("MonthNames"), QStringLiteral("Month") + QString::number(month),
                        m_monthNames[month - 1]);
    takeDialogCaptions();
}
