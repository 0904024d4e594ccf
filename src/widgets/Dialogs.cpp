/*
 * Builds the program's small modal dialogs on GradientDialog with hand-placed geometry: a message
 * box whose kind comes from a letter, a one-line input, a choice list filled from a comma list,
 * and a save-file chooser, each run through Seam. PaintGradient fills a label with a vertical
 * colour ramp computed line by line from two stored colours.
 */
#include "widgets/Dialogs.h"

#include "widgets/MaskedField.h"

#include "common/DialogLook.h"
#include "common/MessageText.h"
#include "common/Preferences.h"
#include "widgets/CommaList.h"
#include "widgets/GradientDialog.h"
#include "widgets/Seam.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int Margin = 10;
constexpr int Gap = 20;
constexpr int IconSize = 32;
constexpr int FieldWindowWidth = 300;
constexpr int WidestNarrowLabel = 270;
constexpr int ChoiceListHeight = 80;

enum class MessageKind { Confirmation, Information, Warning, Other };

// Only the first letter counts, in either case: "confirm", "C" and "c" are all Confirmation; an
// empty or unknown kind gives Other.
MessageKind kindOf(const QString& kind)
{
    const QChar letter = kind.isEmpty() ? QChar() : kind.at(0).toUpper();
    if (letter == QLatin1Char('C'))
        return MessageKind::Confirmation;
    if (letter == QLatin1Char('I'))
        return MessageKind::Information;
    if (letter == QLatin1Char('W'))
        return MessageKind::Warning;
    return MessageKind::Other;
}

QString titleOf(MessageKind kind, const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    switch (kind) {
    case MessageKind::Confirmation:
        return DialogLook::caption("Confirmation");
    case MessageKind::Information:
        return DialogLook::caption("Information");
    case MessageKind::Warning:
        return DialogLook::caption("Warning");
    case MessageKind::Other:
        break;
    }
    // An Other kind still gets the text stored under Captions/Information.
    return MessageText(QStringLiteral("Captions"), QStringLiteral("Information"));
}

QStyle::StandardPixmap iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    case MessageKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

QLabel* addIcon(GradientDialog& dialog, MessageKind kind)
{
    auto* icon = new QLabel(&dialog);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(dialog.style()->standardIcon(iconOf(kind), nullptr, &dialog).pixmap(IconSize, IconSize));
    icon->setGeometry(Margin, Margin, IconSize, IconSize);
    return icon;
}

QList<QPushButton*> addMessageButtons(GradientDialog& dialog, MessageKind kind)
{
    // A confirmation gets Yes, which accepts and is the default, and No, which rejects; every
    // other kind gets one OK that accepts.
    if (kind == MessageKind::Confirmation) {
        QPushButton* yes = dialog.addButton(QStringLiteral("btnYes"), DialogLook::caption("Yes"));
        QPushButton* no = dialog.addButton(QStringLiteral("btnNo"), DialogLook::caption("No"));
        QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
        yes->setDefault(true);
        return {yes, no};
    }
    QPushButton* ok = dialog.addButton(QStringLiteral("btnOK"), DialogLook::caption("OK"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    ok->setDefault(true);
    return {ok};
}

// Icon at the left, the text beside it, the buttons centred in a row below both.
void buildMessage(GradientDialog& dialog, const QString& text, MessageKind kind)
{
    const QLabel* icon = addIcon(dialog, kind);
    const int textLeft = icon->geometry().right() + 1 + Margin;
    const QLabel* label = dialog.addTextLabel(text, textLeft, Margin, GradientDialog::halfScreenWidth());
    const QList<QPushButton*> buttons = addMessageButtons(dialog, kind);

    // Starts at -Margin so that the sum counts only the gaps between buttons: two 75-wide buttons
    // give -10 + 85 + 85 = 160.
    int rowWidth = -Margin;
    for (const QPushButton* button : buttons)
        rowWidth += button->width() + Margin;
    // The window is as wide as the text plus a right margin or the button row plus a margin on
    // each side, whichever is larger; the row is centred in it, so width 300 and row 160 put the
    // first button at left 70.
    const int width = std::max(label->geometry().right() + 1 + Margin, rowWidth + 2 * Margin);
    const int top = std::max(label->geometry().bottom(), icon->geometry().bottom()) + 1 + Gap;
    int left = (width - rowWidth) / 2;
    for (QPushButton* button : buttons) {
        button->move(left, top);
        left += button->width() + Margin;
    }
    dialog.finish(width, top + buttons.first()->height() + Margin);
}

QLineEdit* addField(GradientDialog& dialog, const QString& initialText, bool masked)
{
    auto* edit = new QLineEdit(initialText, &dialog);
    edit->setObjectName(QStringLiteral("edit"));
    if (masked)
        MaskWithAsterisks(edit);
    return edit;
}

} // namespace

bool MessageDialog(const QString& text, const QString& caption, const QString& kind)
{
    const MessageKind messageKind = kindOf(kind);
    auto dialog = std::make_unique<GradientDialog>(titleOf(messageKind, caption));
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    buildMessage(*dialog, text, messageKind);
    // A kind longer than one letter shows the box without waiting: the unique_ptr gives it up,
    // WA_DeleteOnClose deletes it on close, and true returns at once; a one-letter kind waits and
    // returns whether the box was accepted.
    if (kind.size() > 1) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        Seam::show(*dialog.release());
        return true;
    }
    return Seam::exec(*dialog) == QDialog::Accepted;
}

QString InputDialog(const QString& prompt, const QString& initialText, bool masked)
{
    // Cancel and an empty answer both give empty text here; InputDialogAnswer tells them apart
    // with nullopt.
    return InputDialogAnswer(prompt, initialText, masked).value_or(QString());
}

std::optional<QString> InputDialogAnswer(const QString& prompt, const QString& initialText, bool masked)
{
    GradientDialog dialog(DialogLook::caption("Input"));
    const QLabel* label = dialog.addTextLabel(prompt, Margin, Margin, GradientDialog::halfScreenWidth());
    QLineEdit* edit = addField(dialog, initialText, masked);
    edit->setAccessibleName(prompt);

    int width = FieldWindowWidth;
    int fieldWidth = width - 3 * Margin;
    // Labels up to 270 wide keep the 300-wide window with a 270-wide field; a wider label widens
    // the window to label + 22 and the field to label - 3, so a 400-wide label gives 422 and 397.
    if (label->width() > WidestNarrowLabel) {
        width = label->width() + 22;
        fieldWidth = label->width() - 3;
    }
    edit->setGeometry(Margin, label->geometry().bottom() + 1 + Gap, fieldWidth, edit->sizeHint().height());

    QPushButton* ok = dialog.addButton(QStringLiteral("btnOK"), DialogLook::caption("OK"));
    QPushButton* cancel = dialog.addButton(QStringLiteral("btnCancel"), DialogLook::caption("Cancel"));
    const int buttonTop = edit->geometry().bottom() + 1 + Gap;
    // OK ends a margin to the left of the centre and Cancel starts a margin to the right of it.
    ok->move(width / 2 - ok->width() - Margin, buttonTop);
    cancel->move(width / 2 + Margin, buttonTop);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    dialog.finish(width, edit->y() + 100);
    edit->setFocus();
    if (Seam::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

QString ChoiceDialog(const QString& prompt, const QString& items, const QString& selected)
{
    GradientDialog dialog(DialogLook::caption("Input"));
    const int width = FieldWindowWidth;
    QLabel* label = dialog.addTextLabel(prompt, Margin, Margin, GradientDialog::halfScreenWidth());
    // This dialog keeps its fixed 300 width, so a label wider than 270 takes the size
    // wrappedTextSize gives for a width of 270 instead of widening the window.
    if (label->width() > WidestNarrowLabel)
        label->setFixedSize(GradientDialog::wrappedTextSize(label, WidestNarrowLabel));

    // Created before the list, so that OK comes first in the focus order.
    QPushButton* ok = dialog.addButton(QStringLiteral("btnOK"), DialogLook::caption("OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("list"));
    list->setAccessibleName(prompt);
    list->addItems(SplitCommaList(items));
    // An unknown or empty selected gives indexOf -1, so the first entry becomes current; an empty
    // list gets no current row.
    if (list->count() > 0)
        list->setCurrentRow(qMax(0, int(SplitCommaList(items).indexOf(selected))));
    list->setGeometry(Margin, label->geometry().bottom() + 1 + Gap, width - 3 * Margin, ChoiceListHeight);
    ok->move(width / 2 - ok->width() / 2 - 5, list->geometry().bottom() + 1 + Gap);
    ok->setFocus();

    dialog.finish(width, list->y() + ChoiceListHeight + 80);
    if (Seam::exec(dialog) != QDialog::Accepted)
        return {};
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    // Cancel, or a list with nothing selected, gives empty text.
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

namespace {

struct Rgb
{
    int red, green, blue;
};

Rgb componentsOf(qint32 color)
{
    // A stored colour holds red in the low byte, then green, then blue: 0x00FF8040 gives red 0x40,
    // green 0x80 and blue 0xFF.
    return {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
}

// Computed exactly as the stored colours were always painted: a linear step per line,
// rounded half to even (the default rounding mode), clamped to a byte.
int componentAt(int start, int end, int height, int y)
{
    // Line y gets start + (end - start) * y / height, so the last line stops one step short of
    // end: 0 to 255 over 4 lines gives 0, 64 (63.75), 128 (127.5, rounded to even) and 191
    // (191.25).
    const double value = start + (end - start) * (1.0 / height) * y;
    return std::clamp(int(std::nearbyint(value)), 0, 255);
}

} // namespace

void PaintGradient(QLabel* picture, qint32 startColor, qint32 endColor)
{
    const int width = picture->width();
    const int height = picture->height();
    // A label that has no size yet gets no picture instead of a zero-sized image.
    if (width <= 0 || height <= 0) {
        picture->setPixmap(QPixmap());
        return;
    }
    // A negative value, which names a system colour in diary.ini, falls back to the built-in
    // default for that end of the ramp.
    const Rgb start = componentsOf(startColor < 0 ? DefaultStartColor : startColor);
    const Rgb end = componentsOf(endColor < 0 ? DefaultEndColor : endColor);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const QRgb colour =
            qRgb(componentAt(start.red, end.red, height, y), componentAt(start.green, end.green, height, y),
                 componentAt(start.blue, end.blue, height, y));
        // Format_RGB32 stores one QRgb per pixel, so each scan line can be filled as an array of
        // width values.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + width, colour);
    }
    picture->setPixmap(QPixmap::fromImage(image));
}

QString SaveFileDialog(QWidget* parent, const QString& objectName, const QString& suffix,
                       const QString& filterCaption, const QString& suggestedName)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(MessageText(QStringLiteral("Captions"), filterCaption) + QStringLiteral(" (*.") +
                         suffix + QStringLiteral(")"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggestedName);
    // In test mode the Qt-drawn dialog is used instead of the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
