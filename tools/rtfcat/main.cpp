// Developer tool for looking into stored bodies and RTF files; not part of the program's interface.
#include "rtf/Rtf.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>

#include <cstdio>

namespace {

// Exit status 2 marks bad arguments, kept apart from status 1 for a file that cannot be opened.
int usage()
{
    std::fputs("usage: rtfcat [--rewrite] FILE\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The flag may appear anywhere and more than once; removeAll strips every copy, so exactly one
    // name must remain.
    const bool rewrite = args.removeAll(QStringLiteral("--rewrite")) > 0;
    if (args.size() != 1)
        return usage();
    QFile file(args.constFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtfcat: %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray rtf = file.readAll();
    QByteArray out;
    // Rewrite parses the RTF into a document and serializes it back; otherwise the plain text is
    // emitted as UTF-8.
    if (rewrite) {
        QTextDocument doc;
        Rtf::read(rtf, doc);
        out = Rtf::write(doc);
    } else {
        out = Rtf::plainText(rtf).toUtf8();
        out += '\n';
    }
    // fwrite with an explicit size also writes any embedded zero bytes.
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
