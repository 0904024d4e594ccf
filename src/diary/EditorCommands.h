#pragma once

#include <QObject>
#include <functional>

class DayEditor;
class DayTextEdit;
class EditorOptionsPage;
class FormattingBar;

// The formatting and editing commands of the day's text: the formatting bar, the commands
// beside the text and their keys. Each command acts on the body, gives it the focus back,
// and leaves the day unsaved where it may have changed the text.
class EditorCommands : public QObject
{
    Q_OBJECT
public:
    // diaryPageShown tells whether the Diary page is on screen; `TempDoc.RTF` of the external
    // editor is written to the run's private work folder (PrivateFiles::workFolder).
    EditorCommands(DayTextEdit* body, DayEditor& editor, FormattingBar* bar, EditorOptionsPage* options,
                   const QString& dataFolder, std::function<bool()> diaryPageShown, QObject* parent);

    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    void btnStrikeClick();
    void btnAlignLeftClick();
    void btnAlignCenterClick();
    void btnAlignRightClick();
    void btnListClick();
    void btnUndoClick();
    void btnRedoClick();
    void btnCutClick();
    void btnCopyClick();
    void btnPasteClick();
    void btnSuperscriptClick();
    void btnAddImageClick();
    void btnAddObjectClick();
    void btnFindTextClick();
    void btnEditClick();
    void shpColorMouseDown(int index);
    void shpFCustomMouseDown();
    void cmbFontChange();
    void speFontSizeChange();
    // Alt+= and Alt+-: the size box one point up or down, which then acts as a change of it.
    void changeFontSize(int step);

    // Selects the next match after the selection; "NoMatch" when there is none.
    void FindInDayText(const QString& text);
    // F3: the next occurrence of the selected text.
    void findNext();
    // The font boxes and the custom swatch show the selection's font and colour.
    void redDayTextMouseDown();
    // The boxes show the font of an emptied body.
    void showFont(const QFont& font);

    // The picture of a chosen file: a path holding ".BMP" is read as a bitmap, then one
    // holding ".JPG" (or ".JPEG", ".PNG") is decoded over it; names compared in capitals. Raises
    // "NotAPicture" when the file is none of these or does not decode.
    static QImage loadPictureFile(const QString& path);

private:
    void giveFocusBack();
    void changed();

    DayTextEdit* m_body;
    DayEditor& m_editor;
    FormattingBar* m_bar;
    EditorOptionsPage* m_options;
    QString m_dataFolder;
    std::function<bool()> m_diaryPageShown;
};
