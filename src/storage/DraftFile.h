#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "storage/EntryCipher.h"

// What the day editor held when it was last kept as a draft: enough to show the day again as
// the user left it, unsaved.
struct DayDraft
{
    qint64 daySerial = 0; // the day being edited (see DaySerial)
    QString title;        // the whole title box, also lines that a save would leave out
    int mood = 0;
    int weather = 0;
    int health = 0;
    qint32 dayColor = 0;
    QByteArray body; // the RTF the program writes of the body

    bool operator==(const DayDraft&) const = default;
};

// The draft of one account: the day being edited but not yet saved, kept in a private file of
// the data folder so that typing survives a crash, a kill or the end of the desktop session.
// The draft is written only by the day editor and never touches the diary itself.
//
// Everything that reads or writes the file's bytes is here, so that a draft can be encrypted
// like the account's entries in this one place.
//
// The file, "draft-<user id>.kdraft", is text: a header of "key=value" lines (the first one
// names the format and its version), a blank line, then the body's RTF, whose length the
// header states so that a cut-off file is recognised:
//
//     KelvanaDraft=1
//     day=46000
//     title=A%20walk        (UTF-8, percent-encoded)
//     mood=2
//     weather=0
//     health=1
//     daycolor=-16777201
//     body=1234             (bytes of RTF after the blank line)
//
//     {\rtf1 ...}
class DraftFile
{
public:
    static constexpr int FormatVersion = 1;

    // dataFolder ends with a separator, as the program's folders do. An encrypted account's draft
    // is written as one envelope sealed with its data key (see EntryCipher), whose file starts
    // with a NUL byte instead of the header; it is read back only with the same key.
    // An account that is encrypted but whose key is not at hand (sealed without a key) gets no
    // draft at all: write() refuses rather than store its text in the clear.
    DraftFile(const QString& dataFolder, qint64 userId, const DataKey* key = nullptr, bool sealed = false);

    QString path() const { return m_path; }
    bool exists() const;

    // Replaces the draft as a whole: a new private file (0600) is written beside it and renamed
    // over the old one, so that a kill at any moment leaves either the old draft or the new
    // one. A symbolic link in the draft's place is replaced, never followed. False when it
    // could not be written; the old draft then stays as it was.
    [[nodiscard]] bool write(const DayDraft& draft) const;
    // The draft, or nothing when there is none or its file is damaged, cut off or of a newer
    // format: such a file is left alone, never half read.
    std::optional<DayDraft> read() const;
    // Removes the draft; nothing happens when there is none. False when it stays.
    bool remove() const;

    // The file's content for a draft, and the draft of a file's content (nothing when damaged).
    static QByteArray encode(const DayDraft& draft);
    static std::optional<DayDraft> decode(const QByteArray& bytes);

private:
    EntryCipher::Binding binding() const;
    QByteArray sealed(const QByteArray& encoded) const;

    QString m_path;
    qint64 m_userId;
    const DataKey* m_key;
    bool m_sealed;
};
