// The content the library asks for ("CacheExp", "DownloadFile"), fetched into
// <root>/<refKey>/<file name>, and deleted again ("DeleteExp").
//
// Fetching is always asynchronous: the request starts now, and the result arrives later from the
// event loop as the signal downloaded(), never during the call that asked for it. That is what
// lets the caller start a download from inside the library's SendExtensionCommand and report it
// with FileDownloadCompleteNotification once the library call has returned.
#ifndef DESKTOP_HOST_CONTENT_DOWNLOADS_H
#define DESKTOP_HOST_CONTENT_DOWNLOADS_H

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkReply;

class ContentDownloads : public QObject {
    Q_OBJECT
public:
    // root: the folder the files go to; base: what a relative href is resolved against (the
    // location the experiences came from).
    ContentDownloads(const QString& root, const QUrl& base, QObject* parent = nullptr);

    // Starts fetching href for the experience refKey (http:, https: or file:). A copy already on
    // disk from an earlier run is reused. announce: downloaded() carries it as true, so that the
    // caller knows to tell the library (which asks to be told of "DownloadFile" only).
    void fetch(const QString& href, const QString& refKey, bool announce);
    // Deletes the local copy of href (cancelling its download), and the experience's folder once
    // it is empty.
    void remove(const QString& href, const QString& refKey);

    // The local copy of a reference: an href once downloaded, or one of this object's own files
    // (what the library puts in an action in place of the href); "" otherwise.
    QString localCopy(const QString& reference) const;
    // The experience whose content the reference is (an href or a local copy), "" if none.
    QString ownerOf(const QString& reference) const;
    bool isIdle() const { return inFlight_.isEmpty(); }

signals:
    void downloaded(const QString& href, const QString& localPath, bool announce);
    void failed(const QString& href, const QString& reason);
    void idle();

private:
    struct Entry {
        QString refKey;
        QString localPath;
        bool done = false;
    };
    QString localPathFor(const QUrl& url, const QString& refKey) const;
    void finish(const QString& href, bool announce);
    void finishReply(QNetworkReply* reply, const QString& href, bool announce);

    QString root_;
    QUrl base_;
    QNetworkAccessManager network_;
    QHash<QString, Entry> entries_;            // by href, as the library names it
    QHash<QString, QNetworkReply*> inFlight_;  // by href
};

#endif  // DESKTOP_HOST_CONTENT_DOWNLOADS_H
