#include "shell/SingleInstance.h"

#include "common/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

const QByteArray FrontRequest = QByteArrayLiteral("front\n");
const QByteArray FrontAnswer = QByteArrayLiteral("shown\n");
constexpr qint64 LongestRequest = 64;

// Long enough for a running copy busy with a save or a large day; a copy silent for longer hangs.
constexpr int AnswerTimeoutMs = 5000;
// A copy that has just taken the lock needs a moment before it listens.
constexpr int RetryPauseMs = 100;

enum class Reply {
    Answered,
    NoServer, // nobody listens (yet), or the running copy went away before it answered
    Silent,
};

// Waits for the answer with the events running, so that a copy in this very process (the
// tests start two windows in one) can answer too.
Reply awaitAnswer(QLocalSocket& socket, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (socket.canReadLine())
            loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (socket.canReadLine() && socket.readLine(LongestRequest) == FrontAnswer)
        return Reply::Answered;
    return socket.state() == QLocalSocket::ConnectedState ? Reply::Silent : Reply::NoServer;
}

Reply askToComeToFront(const QString& server, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(timeoutMs))
        return Reply::NoServer;
    socket.write(FrontRequest);
    socket.flush();
    return awaitAnswer(socket, timeoutMs);
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_lock(lockFileName(dataFolder))
{
    // Held for the whole run: only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("diary.lock"));
}

QString SingleInstance::serverName(const QString& dataFolder)
{
    QString path = QFileInfo(dataFolder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kelvana-") + QString::fromLatin1(hash.left(24));
}

SingleInstance::Claim SingleInstance::claim()
{
    // The lock file is the first file of a new data folder: it is private from the start.
    PrivateFiles::restrictNewFiles();
    QDir().mkpath(m_dataFolder);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock.tryLock()) {
            listen();
            return Claim::Running;
        }
        const int left = AnswerTimeoutMs - int(waited.elapsed());
        const Reply reply = askToComeToFront(serverName(m_dataFolder), qMax(left, 1));
        if (reply == Reply::Answered)
            return Claim::HandedOver;
        // A folder where no lock can be made (read-only media) starts as it did without one.
        if (m_lock.error() != QLockFile::LockFailedError) {
            listen();
            return Claim::Running;
        }
        if (reply == Reply::Silent || waited.elapsed() >= AnswerTimeoutMs)
            return Claim::Unanswered;
        QThread::msleep(RetryPauseMs);
    }
}

void SingleInstance::listen()
{
    const QString name = serverName(m_dataFolder);
    // A socket of that name is a crashed copy's: the lock says no running copy owns it.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            answer(socket);
    });
    // Without the server this copy still runs; a later start then reports it as not answering.
    (void)m_server->listen(name);
}

void SingleInstance::answer(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine() && socket->bytesAvailable() < LongestRequest)
            return;
        if (socket->readLine(LongestRequest) == FrontRequest) {
            emit frontRequested();
            socket->write(FrontAnswer);
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}
