/*
 * Runs a two-stage fetch in which the list reply starts one request per member, and pending_
 * counts the replies still due. A failed request is reported and still counted, so finished()
 * comes after every outcome.
 */
#include "experience_feed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

ExperienceFeed::ExperienceFeed(const QUrl& location, QObject* parent)
    : QObject(parent), location_(location) {}

void ExperienceFeed::fetch() {
    const QUrl listUrl = location_.resolved(QUrl("list.json"));
    QNetworkReply* reply = network_.get(QNetworkRequest(listUrl));
    connect(reply, &QNetworkReply::finished, this, [this, reply, listUrl] {
        // Deferred because the reply is still emitting this signal; its body and error are read
        // below.
        reply->deleteLater();
        const QByteArray list = reply->readAll();
        const QJsonDocument document = QJsonDocument::fromJson(list);
        if (reply->error() != QNetworkReply::NoError || !document.isObject()) {
            emit failed(listUrl.toString(), reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                                     : "not a JSON object");
            emit finished();
            return;
        }
        // Emitted before any response is requested, so a directly connected receiver reconciles
        // against the list first.
        emit listArrived(list);
        const QJsonObject live = document.object();
        pending_ = live.size();
        for (auto member = live.begin(); member != live.end(); ++member) {
            // A member without a location of its own is served beside the list, as <SMID>.json.
            const QString where = member->isString() ? member->toString() : member.key() + ".json";
            fetchResponse(listUrl.resolved(QUrl(where)));
        }
        // An empty list starts no request, so no reply would ever announce the end.
        if (pending_ == 0) emit finished();
    });
}

void ExperienceFeed::fetchResponse(const QUrl& url) {
    QNetworkReply* reply = network_.get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit failed(url.toString(), reply->errorString());
        } else {
            emit responseArrived(reply->readAll());
        }
        // Counted down after the emit, so finished() follows the last response: with three
        // members, 3, 2, 1, 0, in whatever order they arrive.
        if (--pending_ == 0) emit finished();
    });
}
