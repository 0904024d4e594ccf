/*
 * Produces broken RTF for reader tests. rtfFixtures loads every .rtf fixture, and mutateRtf
 * applies a few random edits to one of them, drawing every choice from the generator it is given.
 * With the same seed and the same fixtures in the same order, the draws repeat, and so do the
 * broken inputs. rtfTokens supplies RTF control words and braces for insertion, several of them
 * with extreme, negative or incomplete parameters.
 */
#pragma once

#include "support/TestData.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QRandomGenerator>

// Broken RTF made from the fixtures under tests/data/rtf: the readers are replayed on the same
// mutations in every run of the suite.

inline QList<QByteArray> rtfFixtures()
{
    QList<QByteArray> fixtures;
    const QDir dir(QStringLiteral(KELVANA_TEST_DATA "/rtf"));
    // entryList returns the names sorted, so each fixture meets the same draws of a seeded
    // generator in every run.
    for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}))
        fixtures.append(testData(QStringLiteral("rtf/") + name));
    return fixtures;
}

inline const char* const rtfTokens[] = {"{",
                                        "}",
                                        "\\",
                                        "\\'",
                                        "\\'8",
                                        "\\bin",
                                        "\\bin9999999 ",
                                        "\\u-5",
                                        "\\u70000 ",
                                        "\\uc9 ",
                                        "\\*",
                                        "\\pict",
                                        "\\object",
                                        "\\field",
                                        "\\fldrslt",
                                        "\\fldinst",
                                        "\\par",
                                        "\\cell",
                                        "\\row",
                                        "\\trowd",
                                        "\\cellx-5",
                                        "\\intbl",
                                        "\\pn",
                                        "\\ls99",
                                        "\\ilvl77",
                                        "\\f999999",
                                        "\\fs-4",
                                        "\\cf77 ",
                                        "\\plain",
                                        "\\pard",
                                        "\\wmetafile8 ",
                                        "\\dibitmap0 ",
                                        "\\pngblip ",
                                        "\\picscalex99999999",
                                        "\\shppict",
                                        "\\nonshppict",
                                        "\\fonttbl",
                                        "\\colortbl",
                                        "\\listtable",
                                        "\\stylesheet"};

inline QByteArray mutateRtf(QByteArray data, QRandomGenerator& random)
{
    // Between one and eight edits, since bounded(8) yields 0 to 7.
    const int steps = 1 + random.bounded(8);
    for (int step = 0; step < steps; ++step) {
        // bounded needs a positive bound, so empty data uses position 0.
        const int at = data.isEmpty() ? 0 : random.bounded(int(data.size()));
        switch (random.bounded(5)) {
        case 0:
            if (!data.isEmpty())
                data[at] = char(data[at] ^ (1 << random.bounded(8)));
            break;
        case 1:
            // Cuts the data off at the position, like a file that ends part-way; position 0
            // empties it.
            data.truncate(at);
            break;
        case 2:
            // Removes up to 63 bytes; a count past the end removes only what is there.
            data.remove(at, random.bounded(64));
            break;
        case 3:
            data.insert(at, rtfTokens[random.bounded(int(std::size(rtfTokens)))]);
            break;
        default:
            // Copies a slice of the data itself, starting anywhere from 0 to size and up to 255
            // bytes long, to the position; on empty data the slice is empty and nothing changes.
            data.insert(at, data.mid(random.bounded(int(data.size()) + 1), random.bounded(256)));
            break;
        }
    }
    return data;
}
