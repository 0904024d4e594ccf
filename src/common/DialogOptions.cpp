#include "common/DialogOptions.h"

// The gradient colours start at their defaults rather than zero: a dialog shown before the
// settings are loaded would otherwise be black text on a black gradient.
OptionsType& DialogOptions()
{
    static OptionsType options{DefaultStartColor, DefaultEndColor};
    return options;
}

namespace {

void fillIfEmpty(QString& caption, const char* defaultCaption)
{
    if (caption.isEmpty())
        caption = QString::fromLatin1(defaultCaption);
}

} // namespace

// Until the settings are loaded the captions are empty; the English words stand in.
void FillDialogCaptions()
{
    OptionsType& options = DialogOptions();
    fillIfEmpty(options.OkCaption, "OK");
    fillIfEmpty(options.CancelCaption, "Cancel");
    fillIfEmpty(options.YesCaption, "Yes");
    fillIfEmpty(options.NoCaption, "No");
    fillIfEmpty(options.InformationCaption, "Information");
    fillIfEmpty(options.ConfirmationCaption, "Confirmation");
    fillIfEmpty(options.WarningCaption, "Warning");
    fillIfEmpty(options.InputCaption, "Input");
}
