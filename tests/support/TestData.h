#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <initializer_list>

// The bytes of a file under tests/data; a missing one stops the test program.
inline QByteArray testData(const QString& relativePath)
{
    QFile file(QStringLiteral(KELVANA_TEST_DATA "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(relativePath));
    return file.readAll();
}

// Texts written in a test as UTF-8 literals (umlauts included), as a list.
inline QStringList utf8List(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}
