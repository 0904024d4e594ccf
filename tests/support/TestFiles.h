#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Files and pictures that tests hand to the program. Links the core only, so that every
// test may use it.
namespace TestSupport {

// Writes bytes to path, making its folder first, and returns path. A fixture that cannot
// be written stops the test program: nothing after it would mean anything.
QString writeFile(const QString& path, const QByteArray& bytes);
// The whole file, or "<missing>" when it cannot be read, so that a comparison names it.
QByteArray readFile(const QString& path);

// A picture without a white pixel: red grows to the right, green downwards, blue stays 128.
// Fitted pictures show their white margins against it.
QImage gradient(int width, int height, QImage::Format format = QImage::Format_RGB32);
// The picture as a file of the given format that Qt writes ("BMP", "PNG", ...).
QByteArray imageFile(const QImage& picture, const char* format);

} // namespace TestSupport
