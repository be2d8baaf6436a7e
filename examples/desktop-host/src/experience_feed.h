// Fetches the experiences from their location: first "list.json", the service's list of live
// experiences (an object whose member names are the SMIDs, each member's value the location of
// that experience's response, relative to the list), then every response it names.
//
// The location is a folder (a file: URL) or a server (http:, https:); everything arrives
// asynchronously, from the event loop.
#ifndef DESKTOP_HOST_EXPERIENCE_FEED_H
#define DESKTOP_HOST_EXPERIENCE_FEED_H

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class ExperienceFeed : public QObject {
    Q_OBJECT
public:
    // location: a folder's or a server's URL, ending in "/".
    explicit ExperienceFeed(const QUrl& location, QObject* parent = nullptr);

    // Starts fetching; emits listArrived() once, responseArrived() for each response, then
    // finished() (also when the list cannot be had: the application then runs on what it has).
    void fetch();

signals:
    void listArrived(const QByteArray& list);
    void responseArrived(const QByteArray& response);
    void failed(const QString& what, const QString& reason);
    void finished();

private:
    void fetchResponse(const QUrl& url);

    QUrl location_;
    QNetworkAccessManager network_;
    int pending_ = 0;
};

#endif  // DESKTOP_HOST_EXPERIENCE_FEED_H
