#include "transfer/ChooseFolder.h"

#include "widgets/Seam.h"

#include <QApplication>
#include <QFileDialog>

QString ChooseFolder()
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Tests answer the chooser on the live widget, which a native chooser does not offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
