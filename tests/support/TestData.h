#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file under tests/data; a missing one stops the test program.
inline QByteArray testData(const QString& relativePath)
{
    QFile file(QStringLiteral(KELVANA_TEST_DATA "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(relativePath));
    return file.readAll();
}
