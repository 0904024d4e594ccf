/*
 * Carries out the day editor's toolbar and keyboard commands on the day text. Most commands apply
 * an operation to the body, return the focus to it and mark the day unsaved through
 * DayEditor::setUnsaved. The file commands pick a file first, and the external edit round-trips
 * the document through an RTF file. The font commands read from and write to the formatting bar's
 * controls. A picture or an edited file that cannot be read is reported by throwing AppError.
 */
#include "diary/EditorCommands.h"

#include "common/AppError.h"
#include "common/ColorValue.h"
#include "common/Jpeg.h"
#include "common/MessageText.h"
#include "common/PrivateFiles.h"
#include "common/WholeFile.h"
#include "diary/DayEditor.h"
#include "diary/DayTextEdit.h"
#include "diary/EditorOptionsPage.h"
#include "diary/FormattingBar.h"
#include "diary/RunAndWait.h"
#include "diary/TextCommands.h"
#include "rtf/Rtf.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Dialogs.h"
#include "widgets/Seam.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QSpinBox>

using TextCommands::Style;

namespace {

// Returns an empty string when the dialog is cancelled or nothing is selected; in test mode Qt's
// own dialog replaces the platform one.
QString chooseFile(QWidget* parent, const QString& name, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The visible text names the kinds; the pattern list behind it filters the folder.
QString pictureFilter()
{
    return MessageText(QStringLiteral("Captions"), QStringLiteral("Bitmap files,")) +
           QStringLiteral(" (*.bmp), ") +
           MessageText(QStringLiteral("Captions"), QStringLiteral("JPEG files")) +
           QStringLiteral(" (*.jpg), PNG (*.png) (*.bmp *.jpg *.jpeg *.png)");
}

QString anyFileFilter()
{
    return MessageText(QStringLiteral("Captions"), QStringLiteral("Files,")) + QStringLiteral(" (*)");
}

[[noreturn]] void notAPicture(const QString& path)
{
    // The message's placeholder takes the path with the platform's separators.
    throw AppError(FillPlaceholder(Message(QStringLiteral("NotAPicture")), QDir::toNativeSeparators(path)));
}

QImage decodedOrFail(const QImage& picture, const QString& path)
{
    // A null image means the decoder produced nothing; the call then throws instead of returning.
    if (picture.isNull())
        notAPicture(path);
    return picture;
}

} // namespace

EditorCommands::EditorCommands(DayTextEdit* body, DayEditor& editor, FormattingBar* bar,
                               EditorOptionsPage* options, const QString& dataFolder,
                               std::function<bool()> diaryPageShown, QObject* parent)
    : QObject(parent), m_body(body), m_editor(editor), m_bar(bar), m_options(options),
      m_dataFolder(dataFolder), m_diaryPageShown(std::move(diaryPageShown))
{
}

void EditorCommands::giveFocusBack()
{
    m_body->setFocus(Qt::OtherFocusReason);
}

void EditorCommands::changed()
{
    // Called whether or not the command really altered the text, so the day is marked unsaved
    // either way.
    m_editor.setUnsaved(true);
}

void EditorCommands::btnBoldClick()
{
    TextCommands::toggleStyle(*m_body, Style::Bold);
    giveFocusBack();
    changed();
}

void EditorCommands::btnItalicClick()
{
    TextCommands::toggleStyle(*m_body, Style::Italic);
    giveFocusBack();
    changed();
}

void EditorCommands::btnUnderlineClick()
{
    TextCommands::toggleStyle(*m_body, Style::Underline);
    giveFocusBack();
    changed();
}

void EditorCommands::btnStrikeClick()
{
    TextCommands::toggleStyle(*m_body, Style::StrikeOut);
    giveFocusBack();
    changed();
}

void EditorCommands::btnAlignLeftClick()
{
    TextCommands::setAlignment(*m_body, Qt::AlignLeft);
    giveFocusBack();
    changed();
}

void EditorCommands::btnAlignCenterClick()
{
    TextCommands::setAlignment(*m_body, Qt::AlignHCenter);
    giveFocusBack();
    changed();
}

void EditorCommands::btnAlignRightClick()
{
    TextCommands::setAlignment(*m_body, Qt::AlignRight);
    giveFocusBack();
    changed();
}

void EditorCommands::btnListClick()
{
    TextCommands::toggleBullets(*m_body);
    giveFocusBack();
    changed();
}

void EditorCommands::btnUndoClick()
{
    m_body->undo();
    changed();
}

void EditorCommands::btnRedoClick()
{
    m_body->redo();
    changed();
}

void EditorCommands::btnCutClick()
{
    m_body->cut();
    giveFocusBack();
    changed();
}

void EditorCommands::btnCopyClick()
{
    m_body->copy();
    // Copying leaves the text as it is, so the day is not marked unsaved.
    giveFocusBack();
}

void EditorCommands::btnPasteClick()
{
    m_body->paste();
    giveFocusBack();
    changed();
}

void EditorCommands::btnSuperscriptClick()
{
    TextCommands::raiseSelection(*m_body);
    giveFocusBack();
    changed();
}

QImage EditorCommands::loadPictureFile(const QString& path)
{
    // The extension test is a case-insensitive substring match on the whole path, so a.bmp and
    // A.BMP both load as bitmaps.
    const QString name = path.toUpper();
    QImage picture;
    if (name.contains(QStringLiteral(".BMP")))
        picture = decodedOrFail(QImage(path, "BMP"), path);
    // Only the JPEG and PNG tests are chained; a bitmap path skips both and keeps the picture
    // decoded above.
    if (name.contains(QStringLiteral(".JPG")) || name.contains(QStringLiteral(".JPEG")))
        picture = decodedOrFail(LoadJpegBitmap(path), path);
    else if (name.contains(QStringLiteral(".PNG")))
        picture = decodedOrFail(QImage(path, "PNG"), path);
    // A path naming none of the kinds reaches here with a null picture and throws NotAPicture.
    return decodedOrFail(picture, path);
}

void EditorCommands::btnAddImageClick()
{
    const QString path = chooseFile(m_body, QStringLiteral("dlgOpenImage"), pictureFilter());
    if (path.isEmpty())
        return;
    // loadPictureFile throws before anything is inserted, so a file that does not decode leaves
    // the text unchanged.
    m_body->insertPicture(loadPictureFile(path));
    giveFocusBack();
    changed();
}

void EditorCommands::btnAddObjectClick()
{
    const QString path = chooseFile(m_body, QStringLiteral("dlgOpenFile"), anyFileFilter());
    if (!path.isEmpty())
        m_body->textCursor().insertText(TextCommands::fileLinkText(path));
    giveFocusBack();
    changed();
}

void EditorCommands::btnFindTextClick()
{
    const QString text = InputDialog(Message(QStringLiteral("Please enter text:")), QString(), false);
    // An empty answer searches nothing.
    if (!text.isEmpty())
        FindInDayText(text);
}

void EditorCommands::FindInDayText(const QString& text)
{
    if (text.isEmpty())
        return;
    // With no match an information message shows and the focus is left where it is.
    if (!TextCommands::findForward(*m_body, text)) {
        MessageDialog(Message(QStringLiteral("NoMatch")), QString(), QStringLiteral("i"));
        return;
    }
    giveFocusBack();
}

void EditorCommands::findNext()
{
    // The current selection is the search text; with nothing selected FindInDayText returns at
    // once.
    FindInDayText(m_body->textCursor().selectedText());
}

void EditorCommands::btnEditClick()
{
    const QString editor = m_options->externalEditor();
    // Without an external editor set in the options, the command does nothing.
    if (editor.isEmpty())
        return;
    // The document goes out as RTF under a fixed name in the private work folder, so each run
    // reuses the same file.
    const QString file = PrivateFiles::workFolder() + QStringLiteral("TempDoc.RTF");
    writeWholeFileOrFail(file, Rtf::write(*m_body->document()));
    // The file is read back only after RunAndWait returns, so the editor's saved changes to that
    // same file are what comes in.
    RunAndWait(editor, {file}, m_body);
    QFile edited(file);
    // If the file cannot be opened the error is thrown, the body stays as it was and the file is
    // not removed.
    if (!edited.open(QIODevice::ReadOnly))
        throw AppError(FillPlaceholder(Message(QStringLiteral("CannotOpenFile")), file) + QLatin1Char(' ') +
                       edited.errorString());
    const QByteArray rtf = edited.readAll();
    edited.close();
    // The whole body is replaced by the edited RTF, and only then is the work file deleted.
    m_editor.replaceBodyWithRtf(rtf);
    QFile::remove(file);
    changed();
}

void EditorCommands::shpColorMouseDown(int index)
{
    // index picks one of the formatting bar's preset colours, converted from its stored value to a
    // QColor.
    TextCommands::setTextColor(*m_body, ColorValue::toColor(FormattingBar::presetColor(index)));
    giveFocusBack();
}

void EditorCommands::shpFCustomMouseDown()
{
    ColorSwatch* swatch = m_bar->customSwatch();
    // The dialog opens on the custom swatch's current colour.
    QColorDialog dialog(ColorValue::toColor(swatch->colorValue()), m_body);
    dialog.setObjectName(QStringLiteral("dlgColor"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, Seam::testMode());
    if (Seam::exec(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    TextCommands::setTextColor(*m_body, dialog.selectedColor());
    // The swatch keeps the chosen colour, so the next custom pick starts from it.
    swatch->setColorValue(ColorValue::fromColor(dialog.selectedColor()));
    giveFocusBack();
}

void EditorCommands::cmbFontChange()
{
    // Only the family of the combo box's font is applied, not its size or style.
    TextCommands::setFontName(*m_body, m_bar->fontBox()->currentFont().family());
    giveFocusBack();
    changed();
}

void EditorCommands::speFontSizeChange()
{
    // Changes of the size box are ignored while the Diary page is not shown.
    if (!m_diaryPageShown())
        return;
    TextCommands::setFontSize(*m_body, m_bar->sizeBox()->value());
    // Typing a size goes on in the box; arrows and keys leave the focus where it was.
    if (!m_bar->sizeBox()->hasFocus())
        giveFocusBack();
    changed();
}

void EditorCommands::changeFontSize(int step)
{
    // Adjusts the size box, not the text; QSpinBox clamps the new value to its range, so 12 with
    // step 2 becomes 14, and at the maximum a larger step changes nothing.
    m_bar->sizeBox()->setValue(m_bar->sizeBox()->value() + step);
}

void EditorCommands::redDayTextMouseDown()
{
    // The selection's family, size and colour go to the formatting bar and the custom swatch, so
    // the controls match the text under the click.
    const TextCommands::SelectionFont font = TextCommands::selectionFont(*m_body);
    m_bar->showFont(font.family, font.pointSize);
    m_bar->customSwatch()->setColorValue(ColorValue::fromColor(font.color));
}

void EditorCommands::showFont(const QFont& font)
{
    // The bar takes whole points: qRound turns 10.5 into 11 and 10.4 into 10.
    m_bar->showFont(font.family(), qRound(font.pointSizeF()));
}
