#pragma once

#include <QString>

// The look and captions of every message, input and choice dialog.
struct OptionsType
{
    qint32 StartColor = 0;
    qint32 EndColor = 0;
    QString OkCaption;
    QString CancelCaption;
    QString YesCaption;
    QString NoCaption;
    QString InformationCaption;
    QString ConfirmationCaption;
    QString WarningCaption;
    QString InputCaption;
};

// The single process-wide instance: set by the settings load and the Options swatches.
OptionsType& DialogOptions();
// Gives every caption that is still empty its English default.
void FillDialogCaptions();

inline constexpr qint32 DefaultStartColor = 65535;  // yellow
inline constexpr qint32 DefaultEndColor = 16711935; // fuchsia
