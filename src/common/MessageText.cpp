/*
 * Looks up user-visible texts. A section and key are read from the active language script when one
 * is set; otherwise the caller's default is returned. Message() supplies that default from the
 * built-in English catalogue of section "Messages". The catalogue is kept in a constant array and
 * turned into a hash table on first use. FillPlaceholders then puts arguments into the "%s" of a
 * text that was looked up. Callers look a text up first and fill it afterwards, so the filled text
 * is never looked up again.
 */
#include "common/MessageText.h"

#include "common/IniFile.h"
#include "common/Language.h"

#include <QHash>

namespace {

// One built-in message: the key under which a language script names it in section "Messages", and
// its English text. Both are UTF-8 string literals, so the array needs no construction at
// start-up.
struct CatalogueEntry
{
    // Should be unique in the array. catalogue() keeps the later text of a repeated key, and
    // MessageKeys() would list it twice.
    const char* key;
    const char* text;
};

// The built-in English texts of section "Messages"; a language script may replace any of them.
constexpr CatalogueEntry Catalogue[] = {
    {"ExitProgram", "Do you really want to exit the program?"},
    {"BodyUnreadable", "The text stored for this day cannot be read (%s). It is shown empty and stays stored "
                       "as it is unless you write a new text for the day."},
    {"BodyTooLarge", "The text stored for this day is too large to be shown. It stays stored as it is unless "
                     "you write a new text for the day."},
    {"BodyKept", "The text stored for this day could not be read. Before the new text was saved, it was kept "
                 "in the file \"%s\"."},
    {"DataNotSaved", "Data been changed, but not yet saved. Do you want to save it now?"},
    {"PWIncorrect", "Password is incorrect!"},
    {"UserNotExists", "User \"%s\" does not exist. Do you want to create it?"},
    {"EnterNewPassword", "Please enter password for new user:"},
    {"EnterPassword", "Please enter a password of at least 6 characters length."},
    {"UserExists", "User name \"%s\" already exists. Please select another name."},
    {"ForgottenPWQ", "Please enter a question which you can use to remember your forgotten password:"},
    {"NoQuestion", "Sorry but you did not enter a question."},
    {"UserNotFound", "Sorry, a user \"%s\" could not be found."},
    {"NoDBUsers", "There are no users in database yet. To create a user, just enter a name and password "
                  "and press \"OK\"."},
    {"AllInfoDeleted", "Warning; All information of this user will be deleted. This action cannot be "
                       "reversed. After this action, you will need to login again. Do you want to continue?"},
    {"RUSure", "Are you sure?"},
    {"EnterTitle", "Please enter title:"},
    {"DayAssigned", "This day was successfully added to your favourites."},
    {"FavAlreadyAssigned", "The entry was already assigned to your favourites."},
    {"Please enter text:", "Please enter text:"},
    {"NoMatch", "Sorry no match."},
    {"TextNotSaved", "Text has been modified, but not yet saved. Do you want to save it now?"},
    {"NewerVersion", "A newer version is available (%s). Do you want to download it now?"},
    {"GotLatestVersion", "You got the latest version."},
    {"NoConnection", "Could not connect to the internet."},
    {"DataFilesSaved", "The data files have been saved successfully."},
    {"DataFilesRestored",
     "The data files have been restored successfully. You need to restart the program now."},
    {"FileNotFound", "File %s not found!"},
    {"EnterText", "Please enter text (F3 = repeat search):"},
    {"RestoreRefused",
     "The backup %s was not put in place of your diary. Your diary stays as it was, and the "
     "backup was left where it is: move or rename it to stop this message."},
    {"RestoreNotMoved", "The backup %s could not be put in place of your diary. Your diary stays as it was, "
                        "and the backup was left where it is."},
    {"BackupNotAFile", "It is not a file."},
    {"BackupEmpty", "It is empty."},
    {"BackupUnreadable", "It cannot be read."},
    {"BackupNotADatabase", "It is not a diary database."},
    {"BackupDamaged", "The database in it is damaged."},
    {"BackupNotADiary", "The database in it holds no diary."},
    {"CannotOpenFile", "Cannot open file \"%s\"."},
    {"IconSetDamaged", "The icon file %s cannot be read. The built-in pictures are used instead."},
    {"PictureError", "The file \"%s\" is not a BMP or JPEG picture, or it is damaged. The picture of the day "
                     "was not changed."},
    {"TitleNotStorable",
     "The title contains characters that cannot be stored. They have been left out; please "
     "check the title."},
    {"TranslationError", "Error in Translation script!"},
    {"Unable to write to %s", "Unable to write to %s"},
    {"Bitmap image is not valid", "Bitmap image is not valid"},
    {"Invalid argument to date encode", "Invalid argument to date encode"},
    {"An unexpected error occurred.", "An unexpected error occurred."},
    {"RTFInsertStream: Error inserting stream", "RTFInsertStream: Error inserting stream"},
    {"NotADiaryFile", "The file %s cannot replace your diary."},
    {"NotAPicture",
     "The file \"%s\" is not a supported picture (BMP, JPEG or PNG), or it is damaged. Nothing "
     "was inserted."},
    {"EditorNotStarted", "The external editor \"%s\" could not be started."},
    {"LinkNotOpened", "The link \"%s\" could not be opened."},
    {"DataFolderChosen", "This is the folder of your diary itself. Please choose another folder."},
    {"DiaryInUse", "Another copy of the program is using the diary in %s, but it does not answer. Close that "
                   "copy, or end it if it hangs, then start the program again."},
    {"InvalidLevel", "Invalid level (%s) for item \"%s\""},
    {"NotPrinted", "The document could not be printed. Please check that a printer is set up and ready."},
    {"NoEntriesFound", "No entries found."},
    {"NoPrinter", "No printer is set up on this computer. Do you want to save the report as a PDF file "
                  "instead?"},
    {"PrintFailed", "The report could not be printed."},
    {"DiaryKeptAtRestart",
     "When the program starts again, the backup takes the place of your diary, and your "
     "present diary is kept as %s. Only the latest of these copies is kept."},
    {"PortableCopyMade", "The portable copy is in %s. Start the program file \"kelvana\" there. The other "
                         "computer needs Qt 6, SQLite, libsodium and libjpeg, or the Debian package kelvana "
                         "installed."},
    {"HelpDocument", "Kelvana Manual"},
    {"NoPrinterHelp", "No printer is set up on this computer. Do you want to save the document as a PDF file "
                      "instead?"},
    {"RestoreDraft", "Kelvana was not closed properly. Restore the text you were writing on %s?"},
    {"DraftNotKept",
     "The text you are writing could not be kept as a draft in \"%s\", so it is safe only once "
     "you save it."},
    // How a screen reader reads a day of the calendar: "Tuesday, 15 December 2026, has an entry, today".
    {"CalendarHasEntry", "has an entry"},
    {"CalendarToday", "today"},
    {"PasteTooLarge", "This would make the day's text larger than a day can hold (%s MB). Nothing was "
                      "inserted; insert a smaller part or fewer pictures."},
    {"NotAPlainFile", "%s is a link or not an ordinary file. The program does not write over it: remove or "
                      "rename it, then try again."},
    {"BackupIsALink", "It is a link to another file."},
    {"BackupIsTheDiary", "It is your diary itself under another name."},
    {"ReplaceDiaryQuestion", "Your present diary (newest entry: %s) will be replaced by the diary in %s. A "
                             "copy of your present diary is kept as %s. Do you want to replace your diary?"},
    {"DiaryWithoutEntries", "none"},
    {"DiaryKeptNow", "Your previous diary is kept as %s."},
    {"DiaryReplaced", "Your diary was replaced by %s. Your previous diary is kept as %s."},
    {"PortableCopyIncomplete", "The portable copy in %s is not complete: %s Your diary was not copied there. "
                               "Make room on the medium, then copy again."},
    {"UnreadableDayMarker", "[text cannot be read]"},
    {"DaysNotRead",
     "The text stored for these days could not be read and was left out: %s. It stays stored as it is."},
    {"InsightLastTwelveMonths", "Last 12 months"},
    {"InsightDayColour", "Day colour"},
    {"InsightNoEntry", "No entry"},
    {"InsightNoColour", "No colour"},
    {"InsightToday", "Today"},
    {"InsightMonthByMonth", "Month by month"},
    {"InsightWriting", "Writing"},
    {"InsightDaysWritten", "Days written"},
    {"InsightWordsWritten", "Words written"},
    {"InsightLongestRun", "Longest run"},
    {"InsightCurrentRun", "Current run"},
    {"InsightBusiestWeekday", "Written most on"},
    {"InsightLongestEntry", "Longest entry"},
    {"InsightDaysWithPicture", "Days with a picture"},
    {"InsightRunDays", "%s days"},
    {"InsightEntryWords", "%s words"},
    {"BodyTableAsText",
     "This day holds a table too large to edit here. It is shown as text: each row as one line, its cells "
     "separated by tabs. The day stays stored as it is unless you write something new in it; the stored "
     "text is then first kept in a file beside the diary."},
    {"PasteTableAsText", "The inserted text holds a table too large to edit here. It was inserted as text: "
                         "each row as one line, its cells separated by tabs."},
    {"SpellNoSuggestions", "(no suggestions)"},
    {"SpellAddWord", "Add to dictionary"},
    {"SpellIgnoreWord", "Ignore"},
    {"SpellFollowLanguage", "As the interface language"},
    {"SpellOff", "Do not check spelling"},
    {"SpellNoDictionary", "No spelling dictionary is installed. Install hunspell-en-us, hunspell-de-de, "
                          "hunspell-fr or hunspell-es to check spelling."},
    {"InsightRunOneDay", "1 day"},
    {"InsightEntryOneWord", "1 word"},
    {"SpellWordsNotRemoved", "The account was deleted, but its list of added words could not be removed: %s"},
    {"ExchangeDayUnreadable",
     "The text of this day could not be read; the export holds a marker in its place."},
    {"ExchangeHtmlTitle", "Diary"},
    {"ExchangeFileTooLarge", "The file is larger than %s MB and was not read."},
    {"ExchangeFileUnreadable", "The file could not be read."},
    {"ExchangeNotUtf8", "The file is not UTF-8 text and was not read."},
    {"ExchangeLineTooLong", "The file has a line longer than %s characters and was not read."},
    {"ExchangeNestedTooDeep", "The file nests quotes or lists deeper than %s levels and was not read."},
    {"ExchangePictureOutside", "The picture %s lies outside the chosen folder or on the network and was not "
                               "read; its name stands in its place."},
    {"ExchangePictureUnreadable", "The picture %s cannot be read; its name stands in its place."},
    {"ExchangeNoDateInName",
     "The name of the file does not begin with a date (YYYY-MM-DD); the file was not read."},
    {"ExchangeTextBeforeFirstEntry", "Text before the first dated entry was left out."},
    {"ExchangeWorking", "Working ..."},
    {"ExchangeMoreProblems", "... and %s more."},
    {"ExchangeNotConverted", "Not converted:"},
    {"ExchangeFolderNotEmpty", "The folder %s already holds files. Day files of the same names will be "
                               "replaced. Export into this folder anyway?"},
    {"ExchangeFileExists", "The file %s exists already. Replace it?"},
    {"ExchangeExportCancelled", "The export was cancelled."},
    {"ExchangeExported", "%s days were exported to %s."},
    {"ExchangeExportedTo", "The report was written to %s."},
    {"ExchangeDayNew", "new"},
    {"ExchangeDayTaken", "has an entry already"},
    {"ExchangeNothingToImport", "No day was found to import."},
    {"ExchangeImportCancelled", "The import was cancelled. The diary is as it was."},
    {"ExchangeImported", "Imported: %s new days, %s days added below an entry, %s entries replaced, %s "
                         "entries kept as they were."},
    {"ExchangeNotAJournal",
     "This is not a journal of the chosen kind, or it cannot be read; nothing was taken from it."},
    {"ExchangeDayLeftOut", "An entry without a valid date (%s) was left out."},
    {"ExchangeEntryUnreadable",
     "The text of this entry is in a form that cannot be read; the day was left out."},
    {"KeyNotOpened", "The password is right, but the key of your encrypted entries cannot be opened: the "
                     "diary file is damaged. Nothing was changed. Restore a backup or set a new password "
                     "with your recovery code (\"Password forgotten?\")."},
    {"RecoveryCodeShown",
     "Your entries are encrypted. Your recovery code is %s Write it down and keep it in a safe "
     "place: it is shown only this once. If you forget your password, this code lets you set a new one. "
     "Without your password and this code nobody can read your entries any more, not even you."},
    {"UseRecoveryCode",
     "The entries of this account are encrypted. Do you have its recovery code to set a new password?"},
    {"EnterRecoveryCode", "Please enter the recovery code:"},
    {"RecoveryCodeWrong",
     "This recovery code does not open the entries of this account. Nothing was changed."},
    {"PasswordReset", "The new password is set. You can log in with it now."},
    {"EncryptAskPassword", "Please enter your password to encrypt your entries:"},
    {"DecryptQuestion", "Your entries will be stored without encryption: anyone who gets hold of the diary "
                        "file can read them. Do you want to continue?"},
    {"EntriesLocked", "Your encrypted entries are locked. Please log in again."},
    {"DecryptionFailed",
     "Encryption could not be turned off because an entry is damaged; nothing was changed. (%s)"},
    {"EntryDamaged", "The entry of this day is damaged or does not belong to this day, so it cannot be "
                     "decrypted. It is shown empty and read-only and stays stored as it is unless you write "
                     "a new text for the day. All other days can be read as usual."},
};

// The catalogue as a hash from key to text, so BuiltInMessage finds a key without walking the
// whole array.
const QHash<QString, QString>& catalogue()
{
    // Filled once by the lambda on the first call. C++ runs the initialization of a function-local
    // static only once, even when several threads call at the same time. Later calls return the
    // same table.
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> result;
        // Keys and texts are decoded from UTF-8. insert() replaces an earlier entry with the same
        // key, so for a repeated key the later text wins.
        for (const CatalogueEntry& entry : Catalogue)
            result.insert(QString::fromUtf8(entry.key), QString::fromUtf8(entry.text));
        return result;
    }();
    return texts;
}

} // namespace

QString MessageText(const QString& section, const QString& key, const QString& defaultText)
{
    // Read at every call, so a text looked up after Language::setScript comes from the new script;
    // nothing here needs clearing.
    const QString script = Language::active().script();
    // No script is chosen: the caller's default is returned as it is, even when empty, and no file
    // is opened.
    if (script.isEmpty())
        return defaultText;
    // A new IniFile for the script is built on each call and read with the Cp1252OrUtf8 encoding
    // setting. The caller's default is passed on to readString.
    return IniFile(script, IniFile::Encoding::Cp1252OrUtf8).readString(section, key, defaultText);
}

QString MessageText(const QString& section, const QString& key)
{
    // The key doubles as the default. For example, MessageText("Captions", "Day") gives "Day" when
    // no script is active.
    return MessageText(section, key, key);
}

QString Message(const QString& key)
{
    // Empty for a key outside the catalogue; the key itself then becomes the default below.
    const QString builtIn = BuiltInMessage(key);
    // With no script, Message("NoMatch") gives "Sorry no match." and Message("Foo") gives "Foo".
    // With a script, its own [Messages] value is asked for first, and the same fallback applies
    // when the script lacks it.
    return MessageText(QStringLiteral("Messages"), key, builtIn.isEmpty() ? key : builtIn);
}

QString BuiltInMessage(const QString& key)
{
    // QHash::value gives a default-constructed, empty QString for an absent key; that is how
    // Message() tells unknown keys apart.
    return catalogue().value(key);
}

// Walks the array rather than the hash, so the keys come in catalogue order and in the same order
// at every run. QHash iteration order is not fixed.
QStringList MessageKeys()
{
    QStringList keys;
    // Decoded with fromUtf8 as in catalogue(), so each key here compares equal to the one
    // BuiltInMessage looks up.
    for (const CatalogueEntry& entry : Catalogue)
        keys.append(QString::fromUtf8(entry.key));
    return keys;
}

// One pass from left to right: "%%" is a percent sign, each "%s" takes the next argument,
// anything else stays as written. A translation that brings other placeholders therefore
// still shows readable text instead of failing, and the arguments are never scanned themselves.
QString FillPlaceholders(const QString& text, const QStringList& arguments)
{
    QString result;
    // An upper bound on the result, so the string never grows while filling. Each "%s" is two
    // characters replaced by one argument, each argument is used at most once, and "%%" shrinks to
    // one character.
    result.reserve(text.size() + arguments.join(QString()).size());
    // Index of the next unused argument. It only rises, so the arguments appear in order, each at
    // most once.
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Past the end this is a null QChar, so a trailing lone "%" matches neither branch below
        // and is copied as it is.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // Checked before "%s". In "%%s" the pair becomes a percent sign and the "s" stays literal,
        // so the output reads "%s" and takes no argument.
        if (text[i] == QLatin1Char('%') && next == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (text[i] == QLatin1Char('%') && next == QLatin1Char('s') && used < arguments.size()) {
            result += arguments[used++];
            // Skips the "s" too. The argument was appended whole and is not examined again.
            ++i;
        } else {
            // Any other character is copied unchanged, including a "%" before another letter such
            // as "%d".
            result += text[i];
        }
    }
    // For example, "%s days were exported to %s." with {"12", "Exports"} gives "12 days were
    // exported to Exports.".
    return result;
}

QString FillPlaceholder(const QString& text, const QString& argument)
{
    // A one-element list: in a text with several "%s", the argument fills the first and the others
    // stay as written.
    return FillPlaceholders(text, {argument});
}
