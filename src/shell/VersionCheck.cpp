#include "shell/VersionCheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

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

Result check(const QUrl& versionFile, const QByteArray& shownVersion)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = network.get(versionRequest(versionFile));
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > MaxVersionFileBytes || total > MaxVersionFileBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop waiting;
    QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    if (!reply->isFinished())
        waiting.exec();
    const QByteArray body = reply->readAll();
    const bool failed = tooLarge || reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (failed)
        return {};
    if (body == shownVersion)
        return {Outcome::Latest, body};
    return {Outcome::Newer, body};
}

} // namespace VersionCheck
