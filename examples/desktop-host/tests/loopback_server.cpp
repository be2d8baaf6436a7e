/*
 * Answers HTTP requests on a loopback port with preset texts or files from a folder. Each
 * connection's readyRead signal leads to read(), which gathers bytes per socket in pending_ until
 * the request head is complete, records the path, replies once and closes. The signals need a
 * running event loop.
 */
#include "loopback_server.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

LoopbackServer::LoopbackServer(const QString& root) : root_(root) {
    // No port is given, so the system picks a free one, which url() reads back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackServer::url() const {
    return QUrl(QString("http://127.0.0.1:%1/").arg(server_.serverPort()));
}

void LoopbackServer::read(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;  // the rest of the head is on its way
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // request refers into pending_, so the words are copied out before this drops the entry.
    pending_.remove(socket);
    const QString path = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
    requests_ << path;

    QByteArray body;
    bool found = answers_.contains(path);
    if (found) {
        body = answers_.value(path);
    } else if (!path.contains("..")) {
        // mid(1) drops the leading slash: "/list.json" opens list.json under root_.
        QFile file(QDir(root_).filePath(path.mid(1)));
        found = file.open(QIODevice::ReadOnly);
        body = file.readAll();
    }
    const QByteArray status = found ? "200 OK" : "404 Not Found";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
