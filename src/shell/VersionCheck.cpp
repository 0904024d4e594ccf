/*
 * Fetches the version file over HTTP without a proxy, inside a local event loop, and compares its
 * bytes with the shown version; shownAnswer trims the answer for a dialog. Two handlers can end
 * the transfer early by aborting the reply: the size guard and the whole-time limit. Each sets its
 * own flag, so the result is NoConnection whatever error the abort itself leaves on the reply.
 */
#include "shell/VersionCheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int TransferTimeoutMilliseconds = 20000;

QNetworkRequest versionRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // What the web site has always been asked with.
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(TransferTimeoutMilliseconds);
    return request;
}

} // namespace

namespace VersionCheck {

Result check(const QUrl& versionFile, const QByteArray& shownVersion, std::chrono::milliseconds timeLimit)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = network.get(versionRequest(versionFile));
    bool tooLarge = false;
    // Either the bytes received so far or the announced total above 4096 aborts. Qt reports a
    // total of -1 when the server sends no length, and then only the received count can trip it.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > MaxVersionFileBytes || total > MaxVersionFileBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // The transfer timeout covers silence only: a server that sends a byte now and then would keep
    // the check open for hours.
    bool tooLong = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, [&] {
        tooLong = true;
        reply->abort();
    });
    limit.start(timeLimit);
    QEventLoop waiting;
    QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    // A reply that has already finished would never emit finished again, and the loop would then
    // wait with nothing to quit it.
    if (!reply->isFinished())
        waiting.exec();
    const QByteArray body = reply->readAll();
    const bool failed = tooLarge || tooLong || reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (failed)
        return {};
    if (body == shownVersion)
        return {Outcome::Latest, body};
    return {Outcome::Newer, body};
}

QString shownAnswer(const QByteArray& body)
{
    constexpr int MaxLines = 3;
    constexpr int MaxLineLength = 80;
    // Latin-1 turns each byte into one character, so any body decodes and lengths count bytes.
    // Example: four lines with the second 100 long gives three lines, the second cut to 80
    // characters plus an ellipsis, then a line holding only an ellipsis.
    const QString text = QString::fromLatin1(body);
    const QStringList lines = text.split(u'\n');
    const bool fits = lines.size() <= MaxLines &&
                      std::all_of(lines.begin(), lines.end(),
                                  [](const QString& line) { return line.size() <= MaxLineLength; });
    if (fits)
        return text;
    QStringList shown;
    for (const QString& line : lines.first(std::min<qsizetype>(MaxLines, lines.size())))
        shown << (line.size() > MaxLineLength ? line.left(MaxLineLength) + QChar(0x2026) : line);
    if (lines.size() > MaxLines)
        shown << QString(QChar(0x2026));
    return shown.join(u'\n');
}

} // namespace VersionCheck
