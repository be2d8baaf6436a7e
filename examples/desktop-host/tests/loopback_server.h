// The experience service for the tests: an HTTP server on 127.0.0.1 that serves the files of a
// folder, with some paths answered by texts of the test's own, and records what it was asked.
#ifndef DESKTOP_HOST_TESTS_LOOPBACK_SERVER_H
#define DESKTOP_HOST_TESTS_LOOPBACK_SERVER_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class LoopbackServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackServer(const QString& root);

    bool isListening() const { return server_.isListening(); }
    QUrl url() const;  // "http://127.0.0.1:<port>/"
    // path: as requested, "/list.json".
    void answer(const QString& path, const QByteArray& body) { answers_.insert(path, body); }
    QStringList requests() const { return requests_; }

private:
    void read(QTcpSocket* socket);

    QString root_;
    QTcpServer server_;
    QHash<QString, QByteArray> answers_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QStringList requests_;
};

#endif  // DESKTOP_HOST_TESTS_LOOPBACK_SERVER_H
