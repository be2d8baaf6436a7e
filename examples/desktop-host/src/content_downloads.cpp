#include "content_downloads.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace {

// A name from the service made safe as one path segment: no separator, no "." or "..".
QString SafeSegment(const QString& name, const char* fallback) {
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    return encoded.isEmpty() || encoded == "." || encoded == ".." ? QString::fromLatin1(fallback) : encoded;
}

}  // namespace

ContentDownloads::ContentDownloads(const QString& root, const QUrl& base, QObject* parent)
    : QObject(parent), root_(root), base_(base) {}

QString ContentDownloads::localPathFor(const QUrl& url, const QString& refKey) const {
    return QDir(root_).filePath(SafeSegment(refKey, "experience") + '/' +
                                SafeSegment(url.fileName(), "content"));
}

void ContentDownloads::fetch(const QString& href, const QString& refKey, bool announce) {
    const QUrl url = base_.resolved(QUrl(href));
    Entry& entry = entries_[href];
    entry.refKey = refKey;
    entry.localPath = localPathFor(url, refKey);
    if (inFlight_.contains(href)) return;
    if (QFileInfo::exists(entry.localPath)) {
        // Cached by an earlier run: no transfer, but still reported from the event loop.
        inFlight_.insert(href, nullptr);
        QTimer::singleShot(0, this, [this, href, announce] { finish(href, announce); });
        return;
    }
    QNetworkReply* reply = network_.get(QNetworkRequest(url));
    inFlight_.insert(href, reply);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, href, announce] { finishReply(reply, href, announce); });
}

void ContentDownloads::finishReply(QNetworkReply* reply, const QString& href, bool announce) {
    reply->deleteLater();
    if (inFlight_.value(href) != reply) return;  // removed meanwhile
    if (reply->error() != QNetworkReply::NoError) {
        inFlight_.remove(href);
        emit failed(href, reply->errorString());
        if (inFlight_.isEmpty()) emit idle();
        return;
    }
    const Entry& entry = entries_[href];
    QDir().mkpath(QFileInfo(entry.localPath).path());
    QSaveFile file(entry.localPath);  // written whole or not at all
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0 || !file.commit()) {
        inFlight_.remove(href);
        emit failed(href, file.errorString());
        if (inFlight_.isEmpty()) emit idle();
        return;
    }
    finish(href, announce);
}

void ContentDownloads::finish(const QString& href, bool announce) {
    if (!inFlight_.contains(href)) return;  // removed meanwhile
    inFlight_.remove(href);
    Entry& entry = entries_[href];
    entry.done = true;
    emit downloaded(href, entry.localPath, announce);
    if (inFlight_.isEmpty()) emit idle();
}

void ContentDownloads::remove(const QString& href, const QString& refKey) {
    const bool cancelled = inFlight_.contains(href);
    if (QNetworkReply* reply = inFlight_.take(href)) reply->abort();
    const QString path = entries_.contains(href) ? entries_.take(href).localPath
                                                 : localPathFor(base_.resolved(QUrl(href)), refKey);
    QFile::remove(path);
    QDir().rmdir(QFileInfo(path).path());  // only once it is empty
    if (cancelled && inFlight_.isEmpty()) emit idle();
}

QString ContentDownloads::localCopy(const QString& reference) const {
    const auto found = entries_.constFind(reference);
    if (found != entries_.constEnd()) return found->done ? found->localPath : QString();
    for (const Entry& entry : entries_) {
        if (entry.done && entry.localPath == reference) return entry.localPath;
    }
    return QString();
}

QString ContentDownloads::ownerOf(const QString& reference) const {
    const auto found = entries_.constFind(reference);
    if (found != entries_.constEnd()) return found->refKey;
    for (const Entry& entry : entries_) {
        if (entry.localPath == reference) return entry.refKey;
    }
    return QString();
}
