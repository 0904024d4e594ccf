#pragma once

#include <QLockFile>
#include <QObject>

class QLocalServer;
class QLocalSocket;

// One copy of the program per data folder: two copies on one diary would store two texts for
// one day or lose one copy's save. A lock file in the data folder, held for the whole run,
// decides which copy runs; a later start asks the running copy, through a local socket named
// after the folder, to come to the front and then ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Running,    // this copy holds the data folder
        HandedOver, // the running copy came to the front; this start ends
        Unanswered, // another copy holds the data folder but does not answer
    };

    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Touches nothing in the data folder but the lock file.
    Claim claim();

    static QString lockFileName(const QString& dataFolder);
    // Short, as socket names must be: a hash of the folder's canonical path.
    static QString serverName(const QString& dataFolder);

signals:
    // Another start on the same data folder asks this copy to come to the front.
    void frontRequested();

private:
    void listen();
    void answer(QLocalSocket* socket);

    QString m_dataFolder;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
